#!/usr/bin/env bash
# The cost of the folder around a conversion. Makes the sample package
# (examples/bayarea.txt) and prints, as medians with the range of RUNS
# alternating runs:
#   the time of converting it beside 6000 installed packages (each a .zeb
#   with its three BGL files) over the time of converting it alone;
#   zebinst --batch of 200 packages over zebinst --batch of 100 (2.00 is
#   linear in the number of packages).
# Usage: bench/folder_run.sh [RUNS]   (after building the default preset;
# RUNS defaults to 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
. "$root/bench/timing.sh"
bench_runs folderbench "$@"

mkdir alone crowded batch100 batch200
"$bin/zebpack" "$root/examples/bayarea.txt" -o alone/BAY.zeb 2>/dev/null
cp alone/BAY.zeb crowded/
for ((i = 0; i < 6000; i++)); do
  for suffix in .zeb -zeb1.bgl -zeb3.bgl -zeb4.bgl; do : >"crowded/P$i$suffix"; done
done
for n in 100 200; do
  for ((i = 0; i < n; i++)); do cp alone/BAY.zeb "batch$n/P$i.zeb"; done
done

convert_in() { (cd "$1" && "$bin/zeb2bgl" BAY >/dev/null); }
batch_in() { (cd "$1" && "$bin/zebinst" --batch >/dev/null 2>&1); }
convert_in alone; convert_in crowded  # warm-up
small=() large=() b100=() b200=()
for ((r = 0; r < runs; r++)); do
  t0=$(now); convert_in alone; t1=$(now); convert_in crowded; t2=$(now)
  small+=($(((t1 - t0) / 1000))) large+=($(((t2 - t1) / 1000)))
done
for ((r = 0; r < runs; r++)); do
  t0=$(now); batch_in batch100; t1=$(now); batch_in batch200; t2=$(now)
  b100+=($(((t1 - t0) / 1000))) b200+=($(((t2 - t1) / 1000)))
done
printf 'medians (min–max) of %d alternating runs\n' "$runs"
printf '  zeb2bgl alone %s ms, beside 6000 packages %s ms, ratio %s\n' \
  "$(spread 1 $(ms "${small[@]}"))" \
  "$(spread 1 $(ms "${large[@]}"))" \
  "$(spread 2 $(quotients "${large[*]}" "${small[*]}"))"
printf '  zebinst --batch 100 packages %s ms, 200 packages %s ms, ratio %s\n' \
  "$(spread 0 $(ms "${b100[@]}"))" \
  "$(spread 0 $(ms "${b200[@]}"))" \
  "$(spread 2 $(quotients "${b200[*]}" "${b100[*]}"))"
