#!/usr/bin/env bash
# The native word count against GNU `wc -w` on the same 100 MB of UTF-8 prose, one run each.
# Usage: bench/wordcount-vs-wc.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: $0 BUILD_FOLDER}
driver="$build/bench/driver_wordcount_file"
[ -x "$driver" ] || { echo "no $driver: build with -DZARNOTE_BENCH=ON" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
prose="$folder/prose.txt"

/usr/bin/python3 - "$prose" <<'PYTHON'
import random, sys
random.seed(1)
words = ("the of and to a in was he that it his her she had with for as you not on at but be "
         "said him they all were this one from have by what so my there would an if no about "
         "could when which out up them me into their like time will we do now more little night "
         "café naïve well-known don’t 1,000 3.14 résumé half-light stairs window letter garden "
         "morning silence river promise shadow voice door").split()
ends = [". ", ", ", "? ", " — ", "’ ", ".\n\n“"]
parts = []
for _ in range(200000):
    parts.append(random.choice(words))
    parts.append(" " if random.randrange(8) else random.choice(ends))
chunk = "".join(parts).encode("utf-8")
target = 100 * 1000 * 1000
with open(sys.argv[1], "wb") as out:
    written = 0
    while written < target:
        piece = chunk[: target - written]
        out.write(piece)
        written += len(piece)
PYTHON
cat "$prose" > /dev/null   # both read from the page cache

nanoseconds() { date +%s%N; }
export LC_ALL=C.UTF-8      # wc reads the file as UTF-8, as the library does

start=$(nanoseconds)
wc_words=$(wc -w < "$prose")
wc_time=$(( $(nanoseconds) - start ))

start=$(nanoseconds)
our_words=$("$driver" "$prose" | cut -d' ' -f1)
our_time=$(( $(nanoseconds) - start ))

size=$(stat -c %s "$prose")
awk -v size="$size" -v wt="$wc_time" -v ot="$our_time" -v ww="$wc_words" -v ow="$our_words" 'BEGIN {
    printf "file:       %.0f MB of UTF-8 prose\n", size / 1e6
    printf "wc -w:      %d words in %.3f s (%.0f MB/s)\n", ww, wt / 1e9, size / 1e6 / (wt / 1e9)
    printf "cWordCount: %d words in %.3f s (%.0f MB/s)\n", ow, ot / 1e9, size / 1e6 / (ot / 1e9)
    printf "ratio:      %.1f times as fast as wc -w\n", wt / ot
}'
