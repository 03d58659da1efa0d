#!/usr/bin/env bash
# Runs every installed program with --help and --version:
# - --help ends with status 0 and writes, on standard output alone, lines of
#   at most 80 columns (a terminal's width);
# - --version ends with status 0 and writes "PROGRAM VERSION", VERSION that
#   of the latest entry of debian/changelog, where the version is set.
# Arguments: debian/changelog, then the built programs.
set -euo pipefail
changelog=$1
shift
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

[ $# -gt 0 ] || { echo "no programs given"; exit 1; }
for program in "$@"; do
  name=$(basename "$program")
  status=0
  "$program" --help > "$work/out" 2> "$work/err" || status=$?
  [ "$status" -eq 0 ] || fail "$name --help: status $status"
  [ -s "$work/out" ] || fail "$name --help: nothing on standard output"
  [ ! -s "$work/err" ] || fail "$name --help: $(cat "$work/err")"
  wide=$(perl -CSD -nle 'print "$.: " . length . " columns: $_" if length > 80' "$work/out")
  [ -z "$wide" ] || fail "$name --help: lines over 80 columns:"$'\n'"$wide"
  status=0
  "$program" --version > "$work/out" 2> "$work/err" || status=$?
  [ "$status" -eq 0 ] || fail "$name --version: status $status"
  [ "$(cat "$work/out")" = "$name $version" ] ||
    fail "$name --version: \"$(cat "$work/out")\", not \"$name $version\""
done
[ "$failures" -eq 0 ] || { echo "$failures problems"; exit 1; }
echo "$# programs: --help within 80 columns, --version $version"
