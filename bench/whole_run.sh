#!/usr/bin/env bash
# The whole-run benchmark. For each shape of the largest package
# (bench/make_large_package.cpp: repeated-rows, one-row-objects) it runs
# zeb2bgl and cp of the same output bytes alternately and prints the medians,
# their ratio and zeb2bgl's peak memory (from /usr/bin/time -v):
#   new files   both write files that do not exist yet;
#   replacing   both write over the files of the previous run, as a
#               re-installation does.
# Usage: bench/whole_run.sh [RUNS]   (after building the default preset;
# RUNS defaults to 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
bench_options "$0" 1 "$@"
bin=${ZEB_BIN:-$root/build/default/bin}
runs=${1:-9}
bench_count RUNS "$runs"
work=$(mktemp -d "${TMPDIR:-/tmp}/zebbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
outputs=(BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl)

# Times zeb2bgl and cp alternately, RUNS times each; with "replacing", the
# files of the previous run stay in place.
measure() {
  local mode=$1 conv=() copy=() i t0 t1 t2
  for ((i = 0; i < runs; i++)); do
    if [ "$mode" = new ]; then rm -f "${outputs[@]}" copies/*; fi
    t0=$(now); "$bin/zeb2bgl" BIG >/dev/null; t1=$(now)
    cp source/BIG-zeb1.bgl source/BIG-zeb3.bgl source/BIG-zeb4.bgl copies/; t2=$(now)
    conv+=($(((t1 - t0) / 1000))); copy+=($(((t2 - t1) / 1000)))
  done
  local mc mp
  mc=$(median "${conv[@]}"); mp=$(median "${copy[@]}")
  printf '  %-10s zeb2bgl %7.1f ms   cp %7.1f ms   ratio %.2f\n' "$mode" \
    "$(echo "$mc / 1000" | bc -l)" "$(echo "$mp / 1000" | bc -l)" "$(echo "$mc / $mp" | bc -l)"
}

for shape in repeated-rows one-row-objects; do
  rm -rf source copies ./*.bgl BIG.zeb
  "$bin/make_large_package" BIG.zeb "$shape"
  "$bin/zeb2bgl" BIG >/dev/null  # warm-up, and the files cp copies
  mkdir source copies
  mv "${outputs[@]}" source/
  size=$(stat -c %s source/* | awk '{s+=$1} END {print s}')
  printf '%s: %d output bytes, medians of %d runs\n' "$shape" "$size" "$runs"
  measure new
  measure replacing
  peak=$(/usr/bin/time -v "$bin/zeb2bgl" BIG 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
  printf '  zeb2bgl peak RSS %d KiB\n' "$peak"
done
