#!/usr/bin/env bash
# FillFilesRecursed against `find -type f` on the same generated trees (1,000 folders holding
# 100,000 and then 200,000 files), one run each, both from a warm cache.
# Usage: bench/listing-vs-find.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: $0 BUILD_FOLDER}
driver="$build/bench/driver_fill_files_recursed"
[ -x "$driver" ] || { echo "no $driver: build with -DZARNOTE_BENCH=ON" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# Ten folders of ten folders of ten folders; the files lie in the thousand deepest ones.
make_tree() {
    /usr/bin/python3 - "$1" "$2" <<'PYTHON'
import os, sys
root, per_folder = sys.argv[1], int(sys.argv[2])
for a in range(10):
    for b in range(10):
        for c in range(10):
            leaf = os.path.join(root, f"a{a}", f"b{b}", f"c{c}")
            os.makedirs(leaf, exist_ok=True)
            for f in range(per_folder):
                open(os.path.join(leaf, f"file {f:04d}.txt"), "wb").close()
PYTHON
}

nanoseconds() { date +%s%N; }
report() {
    local files=$1 tree=$2
    find "$tree" -type f > /dev/null; "$driver" "$tree" > /dev/null   # warm the cache
    local start found_find found_ours find_time our_time
    start=$(nanoseconds); found_find=$(find "$tree" -type f | wc -l); find_time=$(( $(nanoseconds) - start ))
    start=$(nanoseconds); found_ours=$("$driver" "$tree"); our_time=$(( $(nanoseconds) - start ))
    awk -v n="$files" -v ff="$found_find" -v fo="$found_ours" -v ft="$find_time" -v ot="$our_time" 'BEGIN {
        printf "%d files: find -type f %d in %.3f s, FillFilesRecursed %d in %.3f s (%.2f times find, %.2f us a file)\n",
               n, ff, ft / 1e9, fo, ot / 1e9, ot / ft, ot / 1e3 / n
    }'
}

make_tree "$folder/t100k" 100
report 100000 "$folder/t100k"
make_tree "$folder/t200k" 200
report 200000 "$folder/t200k"
