#!/usr/bin/env bash
# Makes the Debian package of a hardened build (as the release preset
# builds it) with CPack and runs lintian on it: any error or warning fails.
# Informational tags are shown; the README explains the ones kept.
# Argument: the build folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/packages/*.deb)

status=0
lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.txt" 2> "$work/lintian.err" || status=$?
cat "$work/lintian.txt"
if [ "$status" -ne 0 ] || grep -qE '^[EW]: ' "$work/lintian.txt"; then
  grep -v 'root privileges' "$work/lintian.err" || true
  echo "lintian reports errors or warnings on $(basename "$deb") (status $status)"
  exit 1
fi
echo "lintian: no error and no warning on $(basename "$deb")"
