#!/usr/bin/env bash
# Remakes docs/sample-map.svg, the README's map of the bundled sample: packs
# bayarea.txt in a scratch folder beside remove.lst and draws it with zebmap,
# greying what the section BAYAREA leaves out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZEB_BIN:-$root/build/default/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/remove.lst" "$work/remove.lst"
"$bin/zebpack" "$root/examples/bayarea.txt" -o "$work/SAMPLE.zeb"
(cd "$work" && "$bin/zebmap" SAMPLE BAYAREA -o map.svg)
cp "$work/map.svg" "$root/docs/sample-map.svg"
echo "Made $root/docs/sample-map.svg"
