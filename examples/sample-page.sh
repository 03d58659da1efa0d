#!/usr/bin/env bash
# Remakes docs/sample-page.png, the README's picture of zebmap's HTML page of
# the bundled sample: packs bayarea.txt in a scratch folder beside
# remove.lst, writes the page with the section BAYAREA and has headless
# Chromium (Debian's chromium) take its picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZEB_BIN:-$root/build/default/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/remove.lst" "$work/remove.lst"
"$bin/zebpack" "$root/examples/bayarea.txt" -o "$work/SAMPLE.zeb"
(cd "$work" && "$bin/zebmap" SAMPLE BAYAREA -o map.html)
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
chromium --headless=new "${sandbox[@]}" --disable-gpu --disable-background-networking --disable-component-update \
  --disable-sync --no-first-run --user-data-dir="$work/profile" --hide-scrollbars --window-size=960,600 \
  --virtual-time-budget=2000 --screenshot="$work/page.png" "file://$work/map.html" 2> "$work/chromium.log" ||
  { cat "$work/chromium.log" >&2; exit 1; }
cp "$work/page.png" "$root/docs/sample-page.png"
echo "Made $root/docs/sample-page.png"
