#!/usr/bin/env bash
# Growth of opening large documents in the shown main window: short paragraphs of 2 to 80 MB,
# 1,000,000 empty paragraphs, tables of 25,000 to 200,000 rows and 200 MB of plain text. Each
# case runs in a process of its own, stopped after ZARNOTE_BENCH_CASE_SECONDS (default 30) of
# waiting for the layout; ZARNOTE_BENCH_MAX_MB (default 80) leaves out the larger files.
# Usage: bench/open-growth.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: $0 BUILD_FOLDER}
driver="$build/bench/driver_open_growth"
[ -x "$driver" ] || { echo "no $driver: build with -DZARNOTE_BENCH=ON" >&2; exit 1; }
seconds=${ZARNOTE_BENCH_CASE_SECONDS:-30}
max_mb=${ZARNOTE_BENCH_MAX_MB:-80}

run() {
    # The reading may hold the process past its own limit; the wait is bounded here too.
    timeout --kill-after=5 $((seconds * 4)) "$driver" "$1" "$2" "$seconds" \
        || echo "$1 $2: stopped after $((seconds * 4)) s"
}

for mb in 2 10 20 40 80; do
    if [ "$mb" -le "$max_mb" ]; then run paragraphs "$mb"; fi
done
run empty 1000000
for rows in 25000 50000 100000 200000; do
    run rows "$rows"
done
if [ "$max_mb" -ge 200 ]; then run plain 200; else run plain "$max_mb"; fi
