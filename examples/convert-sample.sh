#!/usr/bin/env bash
# Builds the bundled sample package from its text source (bayarea.txt) in a
# scratch folder, converts it leaving out what the section BAYAREA of
# remove.lst lists, and shows what the BGL files hold.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZEB_BIN:-$root/build/default/bin}
work=${ZEB_SAMPLE_DIR:-$root/scratch/sample}
rm -rf "$work"
mkdir -p "$work"
cp "$root/examples/remove.lst" "$work/remove.lst"
"$bin/zebpack" "$root/examples/bayarea.txt" -o "$work/SAMPLE.zeb"
cd "$work"
"$bin/zeb2bgl" SAMPLE BAYAREA
echo
"$bin/bgldump" --summary SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl
echo
echo "Made in $work:"
ls -l --time-style=+ "$work" | tail -n +2
