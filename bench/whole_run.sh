#!/usr/bin/env bash
# The whole-run benchmark: makes the large package, then runs zeb2bgl on it
# and cp of the same output bytes alternately, and prints the medians, their
# ratio and zeb2bgl's peak memory (from /usr/bin/time -v).
# Usage: bench/whole_run.sh [RUNS]   (after building the default preset)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZEB_BIN:-$root/build/default/bin}
runs=${1:-9}
work=$(mktemp -d "${TMPDIR:-/tmp}/zebbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/make_large_package" BIG.zeb
"$bin/zeb2bgl" BIG >/dev/null  # warm-up, and the files cp copies
mkdir source copies
mv BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl source/

now() { date +%s%N; }
conv=() copy=()
# Both write new files: the outputs of the previous run are removed first,
# outside the timing.
for ((i = 0; i < runs; i++)); do
  rm -f BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl copies/*
  t0=$(now); "$bin/zeb2bgl" BIG >/dev/null; t1=$(now)
  cp source/BIG-zeb1.bgl source/BIG-zeb3.bgl source/BIG-zeb4.bgl copies/; t2=$(now)
  conv+=($(( (t1 - t0) / 1000 ))); copy+=($(( (t2 - t1) / 1000 )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mc=$(median "${conv[@]}"); mp=$(median "${copy[@]}")
size=$(stat -c %s source/* | awk '{s+=$1} END {print s}')
peak=$(/usr/bin/time -v "$bin/zeb2bgl" BIG 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}')
printf 'output bytes      %d\n' "$size"
printf 'zeb2bgl median    %.1f ms\n' "$(echo "$mc / 1000" | bc -l)"
printf 'cp median         %.1f ms\n' "$(echo "$mp / 1000" | bc -l)"
printf 'ratio             %.2f\n' "$(echo "$mc / $mp" | bc -l)"
printf 'zeb2bgl peak RSS  %d KiB\n' "$peak"
