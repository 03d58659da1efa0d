#!/usr/bin/env bash
# Builds the bundled sample package in a scratch folder beside remove.lst
# and starts the installer there: Space switches an entry on or off, PgDn
# installs the chosen packages, Esc ends. Needs a terminal of 80 x 24.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZEB_BIN:-$root/build/default/bin}
work=${ZEB_SAMPLE_DIR:-$root/scratch/install-sample}
rm -rf "$work"
mkdir -p "$work"
cp "$root/examples/remove.lst" "$work/remove.lst"
"$bin/zebpack" "$root/examples/bayarea.txt" -o "$work/SAMPLE.zeb"
cd "$work"
# zebinst runs the zeb2bgl that lies beside it.
"$bin/zebinst"
echo
echo "The folder $work now holds:"
ls -l --time-style=+ "$work" | tail -n +2
