#!/usr/bin/env bash
# bgldump on the largest files the converter writes: makes the largest
# package (bench/make_large_package.cpp), converts it, and for each BGL file
# prints bgldump's time and peak memory (from /usr/bin/time -v), listing to
# /dev/null and with --summary.
# Usage: bench/bgldump_run.sh   (after building the default preset)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
bench_options "$0" 0 "$@"
bin=${ZEB_BIN:-$root/build/default/bin}
work=$(mktemp -d "${TMPDIR:-/tmp}/bgldumpbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin/make_large_package" BIG.zeb
"$bin/zeb2bgl" BIG >/dev/null
for file in BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl; do
  printf '%s: %d bytes\n' "$file" "$(stat -c %s "$file")"
  for mode in listing --summary; do
    args=("$file")
    [ "$mode" = --summary ] && args=(--summary "$file")
    /usr/bin/time -v "$bin/bgldump" "${args[@]}" >/dev/null 2>time.txt || true
    awk -F': ' -v mode="$mode" '
      /Elapsed \(wall clock\)/ {t=$2} /Maximum resident/ {m=$2}
      END {printf "  %-10s %10s   peak RSS %d KiB\n", mode, t, m}' time.txt
  done
done
