#!/usr/bin/env bash
# The whole-run benchmark. For each shape of the largest package
# (bench/make_large_package.cpp: repeated-rows, one-row-objects) it runs
# zeb2bgl, dd (from /dev/zero, 1 MiB blocks) of the same byte counts, the
# same dd with conv=fsync (each file forced to the disk, as zeb2bgl's
# final step forces its outputs) and cp of the same output files
# alternately, RUNS times each, and prints the times and the ratios
# zeb2bgl/dd, zeb2bgl/dd-fsync and zeb2bgl/cp (pair by pair) as medians
# with the range of the runs, and zeb2bgl's peak memory (from
# /usr/bin/time -v):
#   new files   all three write files that do not exist yet;
#   replacing   all three write over the files of their previous run, as a
#               re-installation does.
# Usage: bench/whole_run.sh [RUNS]   (after building the default preset;
# RUNS defaults to 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
. "$root/bench/timing.sh"
bench_runs zebbench "$@"

outputs=(BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl)

# Times zeb2bgl, dd and cp alternately, RUNS times each; with "replacing",
# the files of the previous run stay in place.
measure() {
  local mode=$1 conv=() fill=() synced=() copy=() i f t0 t1 t2 t3 t4
  for ((i = 0; i < runs; i++)); do
    if [ "$mode" = new ]; then rm -f "${outputs[@]}" zeros/* synced/* copies/*; fi
    t0=$(now); "$bin/zeb2bgl" BIG >/dev/null; t1=$(now)
    for f in "${outputs[@]}"; do
      dd if=/dev/zero of="zeros/$f" bs=1M count="$(stat -c %s "source/$f")" iflag=count_bytes status=none
    done
    t2=$(now)
    for f in "${outputs[@]}"; do
      dd if=/dev/zero of="synced/$f" bs=1M count="$(stat -c %s "source/$f")" iflag=count_bytes conv=fsync status=none
    done
    t3=$(now)
    cp source/BIG-zeb1.bgl source/BIG-zeb3.bgl source/BIG-zeb4.bgl copies/; t4=$(now)
    conv+=($(((t1 - t0) / 1000))) fill+=($(((t2 - t1) / 1000))) synced+=($(((t3 - t2) / 1000)))
    copy+=($(((t4 - t3) / 1000)))
  done
  printf '  %-10s zeb2bgl %s ms   dd %s ms   dd conv=fsync %s ms   cp %s ms\n' "$mode" \
    "$(spread 1 $(ms "${conv[@]}"))" "$(spread 1 $(ms "${fill[@]}"))" "$(spread 1 $(ms "${synced[@]}"))" \
    "$(spread 1 $(ms "${copy[@]}"))"
  printf '  %-10s zeb2bgl/dd %s   zeb2bgl/dd-fsync %s   zeb2bgl/cp %s\n' "" \
    "$(spread 2 $(quotients "${conv[*]}" "${fill[*]}"))" "$(spread 2 $(quotients "${conv[*]}" "${synced[*]}"))" \
    "$(spread 2 $(quotients "${conv[*]}" "${copy[*]}"))"
}

for shape in repeated-rows one-row-objects; do
  rm -rf source copies zeros synced ./*.bgl BIG.zeb
  "$bin/make_large_package" BIG.zeb "$shape"
  "$bin/zeb2bgl" BIG >/dev/null  # warm-up, and the files cp copies
  mkdir source copies zeros synced
  mv "${outputs[@]}" source/
  size=$(stat -c %s source/* | awk '{s+=$1} END {print s}')
  printf '%s: %d output bytes, medians (min–max) of %d alternating runs\n' "$shape" "$size" "$runs"
  measure new
  measure replacing
  peak=$(/usr/bin/time -v "$bin/zeb2bgl" BIG 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  printf '  zeb2bgl peak RSS %d KiB\n' "$peak"
done
