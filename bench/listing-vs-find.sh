#!/usr/bin/env bash
# FillFilesRecursed against `find -type f` on the same generated trees (1,000 folders holding
# 100,000 and then 200,000 files), both from a warm cache, the best of five runs each. Two figures
# for ours: the whole driver process (which also loads Qt and frees the list) and the call alone.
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
    local best_find= best_ours= best_call= start elapsed found_find output
    for _ in 1 2 3 4 5; do
        start=$(nanoseconds); found_find=$(find "$tree" -type f | wc -l); elapsed=$(( $(nanoseconds) - start ))
        [ -z "$best_find" ] || [ "$elapsed" -lt "$best_find" ] && best_find=$elapsed
        start=$(nanoseconds); output=$("$driver" "$tree"); elapsed=$(( $(nanoseconds) - start ))
        [ -z "$best_ours" ] || [ "$elapsed" -lt "$best_ours" ] && best_ours=$elapsed
        local call=$(( ${output#* } * 1000 ))
        [ -z "$best_call" ] || [ "$call" -lt "$best_call" ] && best_call=$call
    done
    awk -v n="$files" -v ff="$found_find" -v fo="${output%% *}" -v ft="$best_find" -v ot="$best_ours" -v ct="$best_call" 'BEGIN {
        printf "%d files: find -type f %d in %.3f s; FillFilesRecursed %d: process %.3f s (%.2f times find), call %.3f s (%.2f times find, %.2f us a file)\n",
               n, ff, ft / 1e9, fo, ot / 1e9, ot / ft, ct / 1e9, ct / ft, ct / 1e3 / n
    }'
}

make_tree "$folder/t100k" 100
report 100000 "$folder/t100k"
make_tree "$folder/t200k" 200
report 200000 "$folder/t200k"
