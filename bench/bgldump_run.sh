#!/usr/bin/env bash
# bgldump on the largest files the converter writes: makes the largest
# package (bench/make_large_package.cpp) and converts it; for each BGL file
# it writes the listing once, then runs bgldump (listing to /dev/null) and
# cat of that listing alternately, RUNS times each, and prints bgldump's
# lines a second and the ratio of the two times (pair by pair), as medians
# with the range of the runs, then bgldump's time with --summary and its
# peak memory (from /usr/bin/time -v).
# Usage: bench/bgldump_run.sh [RUNS]   (after building the default preset;
# RUNS defaults to 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
. "$root/bench/timing.sh"
bench_runs bgldumpbench "$@"

"$bin/make_large_package" BIG.zeb
"$bin/zeb2bgl" BIG >/dev/null
for file in BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl; do
  "$bin/bgldump" "$file" >listing.txt || true
  lines=$(wc -l <listing.txt)
  printf '%s: %d bytes, %d lines of listing (%d bytes), medians (min–max) of %d runs\n' "$file" \
    "$(stat -c %s "$file")" "$lines" "$(stat -c %s listing.txt)" "$runs"
  dump=() copy=() rates=()
  for ((i = 0; i < runs; i++)); do
    t0=$(now); "$bin/bgldump" "$file" >/dev/null || true; t1=$(now)
    cat listing.txt >/dev/null; t2=$(now)
    dump+=($(((t1 - t0) / 1000))) copy+=($(((t2 - t1) / 1000)))
    rates+=($(echo "$lines / ($(((t1 - t0) / 1000)))" | bc -l))  # lines a microsecond: M lines/s
  done
  printf '  listing  %s ms   %s M lines/s   cat of the listing %s ms   bgldump/cat %s\n' \
    "$(spread 0 $(ms "${dump[@]}"))" "$(spread 2 "${rates[@]}")" \
    "$(spread 0 $(ms "${copy[@]}"))" \
    "$(spread 2 $(quotients "${dump[*]}" "${copy[*]}"))"
  /usr/bin/time -v "$bin/bgldump" --summary "$file" >/dev/null 2>time.txt || true
  awk -F': ' '/Elapsed \(wall clock\)/ {t=$2} /Maximum resident/ {m=$2}
    END {printf "  --summary %s, peak RSS %d KiB\n", t, m}' time.txt
  rm -f listing.txt
done
