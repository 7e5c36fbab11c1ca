#!/usr/bin/env bash
# CopyFileWithRetCode on both platform families against cp on the same 1 GiB file on the same
# disk, one run each from a warm cache. The copy syncs its new file before renaming it into place,
# so cp is timed alone and followed by a sync of its copy. Then the same on a sparse file of
# SPARSE_GIB GiB (default 5) that holds a few bytes of data: the time and the space each copy takes.
# Usage: [SPARSE_GIB=n] bench/copy-vs-cp.sh BUILD_FOLDER [FOLDER_ON_THE_DISK]
set -euo pipefail
build=${1:?usage: $0 BUILD_FOLDER [FOLDER]}
driver="$build/bench/driver_copy_file"
[ -x "$driver" ] || { echo "no $driver: build with -DZARNOTE_BENCH=ON" >&2; exit 1; }

folder=$(mktemp -d "${2:-$build}/copy-bench-XXXXXX")
trap 'rm -rf "$folder"' EXIT
source="$folder/source.bin"
head -c $((1024 * 1024 * 1024)) /dev/urandom > "$source"
size=$(stat -c %s "$source")
cat "$source" > /dev/null

nanoseconds() { date +%s%N; }
seconds() { awk -v t="$1" 'BEGIN { printf "%.3f s", t / 1e9 }'; }
rate() { awk -v s="$size" -v t="$1" 'BEGIN { printf "%.0f MB/s", s / 1e6 / (t / 1e9) }'; }

start=$(nanoseconds); cp "$source" "$folder/cp.bin"; cp_time=$(( $(nanoseconds) - start ))
sync "$folder/cp.bin"; cp_sync_time=$(( $(nanoseconds) - start ))
cmp -s "$source" "$folder/cp.bin"
echo "cp:              $(seconds "$cp_time") ($(rate "$cp_time")); with sync of the copy $(seconds "$cp_sync_time") ($(rate "$cp_sync_time"))"
rm -f "$folder/cp.bin"

for family in 1 2; do
    name=$([ "$family" = 1 ] && echo "block copy:     " || echo "chunked copy:   ")
    start=$(nanoseconds); facts=$("$driver" "$family" "$source" "$folder/ours.bin"); our_time=$(( $(nanoseconds) - start ))
    cmp -s "$source" "$folder/ours.bin"
    echo "$name $(seconds "$our_time") ($(rate "$our_time")), $(awk -v o="$our_time" -v c="$cp_sync_time" 'BEGIN { printf "%.2f", c / o }') of cp with sync, $(awk -v o="$our_time" -v c="$cp_time" 'BEGIN { printf "%.2f", c / o }') of cp alone; $facts"
    rm -f "$folder/ours.bin"
done

sparse="$folder/sparse.bin"
sparse_size=$(( ${SPARSE_GIB:-5} * 1024 * 1024 * 1024 ))
truncate -s "$sparse_size" "$sparse"
for at in 0 $(( sparse_size / 2 )) $(( sparse_size - 4 )); do
    printf data | dd of="$sparse" bs=1 seek="$at" conv=notrunc status=none
done
echo "sparse source:   $(stat -c %s "$sparse") bytes, $(du -k "$sparse" | cut -f1) KiB on disk"
start=$(nanoseconds); cp "$sparse" "$folder/cp.bin"; sync "$folder/cp.bin"; cp_time=$(( $(nanoseconds) - start ))
echo "cp, with sync:   $(seconds "$cp_time"), $(du -k "$folder/cp.bin" | cut -f1) KiB on disk"
rm -f "$folder/cp.bin"
for family in 1 2; do
    name=$([ "$family" = 1 ] && echo "block copy:     " || echo "chunked copy:   ")
    start=$(nanoseconds); "$driver" "$family" "$sparse" "$folder/ours.bin" > /dev/null; our_time=$(( $(nanoseconds) - start ))
    cmp -s "$sparse" "$folder/ours.bin"
    echo "$name $(seconds "$our_time"), $(du -k "$folder/ours.bin" | cut -f1) KiB on disk"
    rm -f "$folder/ours.bin"
done
