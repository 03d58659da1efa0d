#!/usr/bin/env bash
# zebpack on the largest text: makes the largest package
# (bench/make_large_package.cpp), writes it as text with zebdump (about
# 55 MB) and prints zebpack's time and peak memory (from /usr/bin/time -v)
# beside the sizes of the text and the package it writes back.
# Usage: bench/zebpack_run.sh   (after building the default preset)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
bench_options "$0" 0 "$@"
bin=${ZEB_BIN:-$root/build/default/bin}
work=$(mktemp -d "${TMPDIR:-/tmp}/zebpackbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin/make_large_package" BIG.zeb
"$bin/zebdump" BIG.zeb -o BIG.txt
/usr/bin/time -v "$bin/zebpack" BIG.txt -o BACK.zeb 2>time.txt >/dev/null || true
cmp -s BIG.zeb BACK.zeb || { echo "zebpack did not give the package back" >&2; exit 1; }
printf 'text %d bytes, package %d bytes\n' "$(stat -c %s BIG.txt)" "$(stat -c %s BACK.zeb)"
awk -F': ' '/Elapsed \(wall clock\)/ {t=$2} /Maximum resident/ {m=$2}
  END {printf "zebpack %s, peak RSS %d KiB\n", t, m}' time.txt
