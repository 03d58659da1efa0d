#!/usr/bin/env bash
# Converts the bundled sample package in a scratch folder, leaving out what
# the section BAYAREA of remove.lst lists, and shows what was made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZEB_BIN:-$root/build/default/bin}
work=$root/scratch/sample
rm -rf "$work"
mkdir -p "$work"
cp "$root/examples/remove.lst" "$work/remove.lst"
"$bin/make_sample" "$work/SAMPLE.zeb"
cd "$work"
"$bin/zeb2bgl" SAMPLE BAYAREA
echo
echo "Made in $work:"
ls -l --time-style=+ "$work" | tail -n +2
