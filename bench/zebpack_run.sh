#!/usr/bin/env bash
# zebpack on the largest text: makes the largest package
# (bench/make_large_package.cpp) and its text (zebdump's, about 55 MB), then
# runs zebpack on the text and zebdump on the package alternately, RUNS
# times each, and prints zebpack's megabytes of text a second and the ratio
# of the two times (pair by pair), each as the median with the range of the
# runs, and zebpack's peak memory (from /usr/bin/time -v).
# Usage: bench/zebpack_run.sh [RUNS]   (after building the default preset;
# RUNS defaults to 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
. "$root/bench/timing.sh"
bench_runs zebpackbench "$@"

"$bin/make_large_package" BIG.zeb
"$bin/zebdump" BIG.zeb -o BIG.txt
bytes=$(stat -c %s BIG.txt)
pack=() dump=() rates=()
for ((i = 0; i < runs; i++)); do
  t0=$(now); "$bin/zebpack" BIG.txt -o BACK.zeb 2>/dev/null >/dev/null; t1=$(now)
  "$bin/zebdump" BIG.zeb -o BACK.txt; t2=$(now)
  cmp -s BIG.zeb BACK.zeb || { echo "zebpack did not give the package back" >&2; exit 1; }
  pack+=($(((t1 - t0) / 1000))) dump+=($(((t2 - t1) / 1000)))
  rates+=($(echo "$bytes / ($(((t1 - t0) / 1000)))" | bc -l))  # bytes a microsecond: MB/s
done
printf 'text %d bytes, package %d bytes, medians (min–max) of %d runs\n' "$bytes" "$(stat -c %s BACK.zeb)" "$runs"
printf '  zebpack  %s ms   %s MB/s\n' "$(spread 0 $(ms "${pack[@]}"))" \
  "$(spread 1 "${rates[@]}")"
printf '  zebdump  %s ms\n' "$(spread 0 $(ms "${dump[@]}"))"
printf '  zebpack/zebdump %s\n' "$(spread 2 $(quotients "${pack[*]}" "${dump[*]}"))"
peak=$(/usr/bin/time -v "$bin/zebpack" BIG.txt -o BACK.zeb 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
printf '  zebpack peak RSS %d KiB\n' "$peak"
