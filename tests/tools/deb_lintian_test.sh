#!/usr/bin/env bash
# Makes the Debian package of a hardened build (as the release preset
# builds it) with CPack and runs lintian on it: any error or warning fails.
# Informational tags are shown; the README explains the ones kept.
# Argument: the build folder.
set -euo pipefail
build=$1
source "$(dirname "$0")/debian_package.sh"
make_package "$build"

status=0
lintian --fail-on error,warning --display-info "$deb" > "$work/lintian.txt" 2> "$work/lintian.err" || status=$?
cat "$work/lintian.txt"
if [ "$status" -ne 0 ] || grep -qE '^[EW]: ' "$work/lintian.txt"; then
  grep -v 'root privileges' "$work/lintian.err" || true
  echo "lintian reports errors or warnings on $(basename "$deb") (status $status)"
  exit 1
fi
echo "lintian: no error and no warning on $(basename "$deb")"
