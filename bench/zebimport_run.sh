#!/usr/bin/env bash
# zebimport on the world's airports as Debian's flightgear-data-base ships
# them, beside the time zcat takes to unpack the same file to /dev/null:
# the scan of a whole apt.dat.gz is meant to cost about its decompression.
# Prints the best of three wall times of each, and zebimport's peak memory
# (from /usr/bin/time, where it is installed) for a small region and for
# the whole world.
# Usage: bench/zebimport_run.sh [APT.DAT.GZ [NAV.DAT.GZ]]   (after building
# the default preset; the files default to flightgear-data-base's)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
bench_options "$0" 2 "$@"
bin=${ZEB_BIN:-$root/build/default/bin}
apt=${1:-/usr/share/games/flightgear/Airports/apt.dat.gz}
nav=${2:-/usr/share/games/flightgear/Navaids/nav.dat.gz}
for f in "$apt" "$nav"; do
  [ -f "$f" ] || { echo "no $f: apt-get install flightgear-data-base, or give the files"; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zebimportbench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# best_of_three LABEL COMMAND...: the shortest of three wall times.
best_of_three() {
  local label=$1 best="" t
  shift
  for _ in 1 2 3; do
    TIMEFORMAT=%R
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  printf '  %-54s %6s s\n' "$label" "$best"
}

peak_memory() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt" || true
    awk -F': ' '/Maximum resident/ {printf "%d MiB", $2 / 1024}' "$work/time.txt"
  else
    printf 'not measured (no /usr/bin/time)'
  fi
}

printf '%s: %d bytes, %d unpacked\n' "$apt" "$(stat -c %s "$apt")" "$(zcat "$apt" | wc -c)"
best_of_three "zcat apt.dat.gz > /dev/null" zcat "$apt"
best_of_three "zebimport, the Bay Area, apt.dat.gz" \
  "$bin/zebimport" --bounds 37.2,-122.6,38.1,-121.7 "$apt" -o "$work/bay.txt"
best_of_three "zebimport, the Bay Area, apt.dat.gz and nav.dat.gz" \
  "$bin/zebimport" --bounds 37.2,-122.6,38.1,-121.7 "$apt" "$nav" -o "$work/bay.txt"
best_of_three "zebimport, the whole world, apt.dat.gz and nav.dat.gz" \
  "$bin/zebimport" "$apt" "$nav" -o "$work/world.txt"
printf '  peak memory, the Bay Area:    %s\n' \
  "$(peak_memory "$bin/zebimport" --bounds 37.2,-122.6,38.1,-121.7 "$apt" "$nav" -o "$work/bay.txt")"
printf '  peak memory, the whole world: %s (its text: %d bytes)\n' \
  "$(peak_memory "$bin/zebimport" "$apt" "$nav" -o "$work/world.txt")" "$(stat -c %s "$work/world.txt")"
