#!/usr/bin/env bash
# Lints every manual page of man/ as the build fills it in:
# - groff -ww -z finds nothing, for a UTF-8 and for an ASCII terminal (as
#   man-db formats a page in a UTF-8 and in the C locale);
# - mandoc -Tlint -W warning finds nothing;
# - the .TH line names the package's version and its release's full date,
#   both from debian/changelog's latest entry;
# - no source line is longer than 80 bytes, and no option or minus sign is
#   written as a bare "-" (a hyphen, which man-db may show as one);
# - every installed program has its page in section 1.
# Arguments: the source folder, the build's man folder, the installed
# programs (separated by commas).
set -euo pipefail
source_dir=$1
filled_dir=$2
IFS=, read -r -a programs <<< "$3"

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
date=$(date -u -d "@$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)" +%Y-%m-%d)

failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

pages=()
for source in "$source_dir"/man/*.[1-9]; do
  pages+=("$(basename "$source")")
done
[ ${#pages[@]} -gt 0 ] || { echo "no manual pages in $source_dir/man"; exit 1; }
for program in "${programs[@]}"; do
  [ -f "$source_dir/man/$program.1" ] || fail "$program: no manual page man/$program.1"
done

for page in "${pages[@]}"; do
  source=$source_dir/man/$page
  filled=$filled_dir/$page
  [ -f "$filled" ] || { fail "$page: not filled in by the build ($filled)"; continue; }
  for device in utf8 ascii; do
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -T"$device" "$filled" 2>&1)
    [ -z "$warnings" ] || fail "$page: groff -T$device: $warnings"
  done
  warnings=$(mandoc -Tlint -W warning "$filled" 2>&1) || true
  [ -z "$warnings" ] || fail "$page: mandoc: $warnings"
  title=$(head -1 "$filled")
  [[ $title == ".TH "*" \"$date\" \"zeb $version\" "* ]] ||
    fail "$page: the title line does not give the date $date and the version $version: $title"
  long=$(LC_ALL=C awk 'length($0) > 80 { print FILENAME ":" FNR ": " length($0) " bytes" }' "$source")
  [ -z "$long" ] || fail "$long"
  # A word that starts with "-" outside a comment: an option or a negative
  # number, which needs "\-".
  bare=$(grep -nP '^(?!\.\\").*(?<!\\)(^|[\s(\["=,])-[-A-Za-z0-9.]' "$source" || true)
  [ -z "$bare" ] || fail "$page: a bare \"-\" where \"\\-\" is meant: $bare"
done
[ "$failures" -eq 0 ] || { echo "$failures problems"; exit 1; }
echo "${#pages[@]} manual pages clean under groff and mandoc, zeb $version of $date"
