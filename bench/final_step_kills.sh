#!/usr/bin/env bash
# The final step's window, measured: zeb2bgl replaces an earlier
# installation of the largest package (bench/make_large_package.cpp) and is
# sent SIGKILL at a random point from 60 % to 105 % of the time one run
# takes (the shortest of three), TRIALS times;
# each trial's folder is then sorted as old (the earlier installation, -zeb2
# beside it), new (the three new files, no -zeb2), new with the old -zeb2
# still there, or mixed (some outputs new, some old). Prints the counts and
# the share of mixed results, and the final step's duration as strace sees
# the renames of a run that is let finish.
# Usage: bench/final_step_kills.sh [TRIALS]   (after building the default
# preset; TRIALS defaults to 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
bench_options "$0" 1 "$@"
trials=${1:-60}
bench_count TRIALS "$trials"
bench_workspace zebkills
outputs=(BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl)

# The earlier installation: another shape's files; then this shape's.
"$bin/make_large_package" BIG.zeb one-row-objects
"$bin/zeb2bgl" BIG >/dev/null
mkdir old new
mv "${outputs[@]}" old/
"$bin/make_large_package" BIG.zeb repeated-rows
"$bin/zeb2bgl" BIG >/dev/null
mv "${outputs[@]}" new/
restore() {
  rm -f ./*.bgl ./*.tmp
  cp old/* .
  echo old > BIG-zeb2.bgl
}
state_of() {
  local f old=0 new=0
  for f in "${outputs[@]}"; do
    if cmp -s "$f" "old/$f"; then old=$((old + 1)); elif cmp -s "$f" "new/$f"; then new=$((new + 1)); fi
  done
  if [ "$old" = 3 ] && [ -e BIG-zeb2.bgl ]; then echo old
  elif [ "$new" = 3 ] && [ ! -e BIG-zeb2.bgl ]; then echo new
  elif [ "$new" = 3 ]; then echo new-zeb2-left
  else echo mixed
  fi
}

now() { date +%s%N; }
# The shortest of three runs.
run_us=0
for ((i = 0; i < 3; i++)); do
  restore
  t0=$(now); "$bin/zeb2bgl" BIG >/dev/null; t1=$(now)
  t=$(((t1 - t0) / 1000))
  if [ "$run_us" = 0 ] || [ "$t" -lt "$run_us" ]; then run_us=$t; fi
done
declare -A count=([old]=0 [new]=0 [new-zeb2-left]=0 [mixed]=0)
for ((i = 0; i < trials; i++)); do
  restore
  delay_us=$((run_us * 6 / 10 + RANDOM * run_us / 32767 * 45 / 100))
  "$bin/zeb2bgl" BIG >/dev/null 2>&1 &
  pid=$!
  sleep "$(echo "$delay_us / 1000000" | bc -l)"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  s=$(state_of)
  count[$s]=$((count[$s] + 1))
done
printf 'one run: %d ms; %d SIGKILL trials from 60 %% to 105 %% of it\n' $((run_us / 1000)) "$trials"
for s in old new new-zeb2-left mixed; do printf '  %-14s %d\n' "$s" "${count[$s]}"; done
printf '  mixed share   %.1f %%\n' "$(echo "100 * ${count[mixed]} / $trials" | bc -l)"
if command -v strace >/dev/null; then
  restore
  strace -f -tt -e trace=renameat,renameat2,linkat,unlinkat -o trace.txt "$bin/zeb2bgl" BIG >/dev/null
  awk '/renameat|linkat/ && /BIG-zeb/ {split($2, t, ":"); s = t[1] * 3600 + t[2] * 60 + t[3]; if (!first) first = s; last = s}
       END {printf "final step (first to last rename or link of an output): %.3f ms\n", (last - first) * 1000}' trace.txt
fi
