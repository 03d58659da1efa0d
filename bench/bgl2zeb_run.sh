#!/usr/bin/env bash
# bgl2zeb on the largest files the converter writes, beside bgldump reading
# the same files once: makes the largest package in both shapes of its
# object section (bench/make_large_package.cpp) and converts it; then runs
# bgl2zeb NAME -o BACK.zeb and bgldump --summary of the three files
# alternately, RUNS times each, and prints the medians with the range of the
# runs and the ratio of the two times (pair by pair), then each program's
# peak memory (from /usr/bin/time -v).
# Usage: bench/bgl2zeb_run.sh [RUNS]   (after building the default preset;
# RUNS defaults to 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
. "$root/bench/timing.sh"
bench_runs bgl2zebbench "$@"

peak() {  # peak resident memory in KiB of the command
  /usr/bin/time -v "$@" >/dev/null 2>time.txt || true
  awk -F': ' '/Maximum resident/ {print $2}' time.txt
}

for shape in repeated-rows one-row-objects; do
  "$bin/make_large_package" BIG.zeb "$shape"
  "$bin/zeb2bgl" BIG >/dev/null
  back=() dump=()
  for ((i = 0; i < runs; i++)); do
    rm -f BACK.zeb
    t0=$(now); "$bin/bgl2zeb" BIG -o BACK.zeb; t1=$(now)
    "$bin/bgldump" --summary BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl >/dev/null; t2=$(now)
    back+=($(((t1 - t0) / 1000))) dump+=($(((t2 - t1) / 1000)))
  done
  printf '%s: %d bytes of BGL files, medians (min–max) of %d runs\n' "$shape" \
    "$(cat BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl | wc -c)" "$runs"
  printf '  bgl2zeb %s ms   bgldump --summary %s ms   bgl2zeb/bgldump %s\n' \
    "$(spread 0 $(ms "${back[@]}"))" "$(spread 0 $(ms "${dump[@]}"))" \
    "$(spread 2 $(quotients "${back[*]}" "${dump[*]}"))"
  rm -f BACK.zeb
  printf '  peak RSS: bgl2zeb %d KiB, bgldump --summary %d KiB\n' "$(peak "$bin/bgl2zeb" BIG -o BACK.zeb)" \
    "$(peak "$bin/bgldump" --summary BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl)"
  rm -f BACK.zeb ./*.bgl BIG.zeb
done
