#!/usr/bin/env bash
# A 100 MB download on loopback through the transfer wrapper against curl -o of the same file.
# Prints both times and the wrapper's throughput as a share of curl's (at least 0.5 is the aim).
set -euo pipefail
build=${1:?usage: transfer.sh BUILD-FOLDER}
driver="$build/bench/driver_transfer_download"
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/root"
head -c $((100 * 1024 * 1024)) /dev/urandom >"$work/root/big.bin"
/usr/bin/python3 "$here/tests/fixtures/internet/http_server.py" "$work/root" >"$work/port" &
server=$!
for _ in $(seq 100); do
    grep -q PORT "$work/port" 2>/dev/null && break
    sleep 0.1
done
url="http://127.0.0.1:$(awk '/PORT/ {print $2}' "$work/port")/big.bin"

best() { sort -n | head -1; }
curl_time=$(for _ in 1 2 3; do
    curl -s --noproxy '*' -o "$work/curl.bin" -w '%{time_total}\n' "$url"
done | best)
wrapper_time=$(for _ in 1 2 3; do
    "$driver" "$url" "$work/wrapper.bin"
done | best)
cmp -s "$work/root/big.bin" "$work/wrapper.bin" || { echo "wrapper download differs" >&2; exit 1; }

echo "curl -o:           ${curl_time} s"
echo "transfer wrapper:  ${wrapper_time} s"
awk -v c="$curl_time" -v w="$wrapper_time" 'BEGIN { printf "throughput ratio (wrapper / curl): %.2f\n", c / w }'
