#!/usr/bin/env bash
# The benchmark tools answer --help, refuse unknown options and never take
# an option for the name of a file to write.
# Usage: bench_options_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
src=$1 bin=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/benchopts.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect STATUS OUTPUT_PATTERN COMMAND...: the status, a line of standard
# output or error matching the pattern, and nothing written to the folder.
expect() {
  local want=$1 pattern=$2 got out
  shift 2
  out=$("$@" 2>&1); got=$?
  [ "$got" = "$want" ] || fail "$* ended with $got, not $want"
  grep -q -- "$pattern" <<<"$out" || fail "$* said no line matching '$pattern': $out"
  [ -z "$(ls -A)" ] || { fail "$* left $(ls -A)"; rm -rf -- ./* ./.[!.]*; }
}

expect 0 '^usage: make_large_package OUTPUT.zeb' "$bin/make_large_package" --help
expect 0 '^usage: make_large_package' "$bin/make_large_package" OUT.zeb --help
expect 2 'unknown option -o' "$bin/make_large_package" -o OUT.zeb
expect 2 'unknown option --shape' "$bin/make_large_package" --shape
expect 2 'unknown shape' "$bin/make_large_package" OUT.zeb square
expect 2 'no output named' "$bin/make_large_package"
expect 2 'one argument too many' "$bin/make_large_package" A.zeb repeated-rows B.zeb
for script in whole_run.sh bgldump_run.sh bgl2zeb_run.sh zebpack_run.sh folder_run.sh final_step_kills.sh zebimport_run.sh; do
  expect 0 "^Usage: bench/$script" env ZEB_BIN="$bin" bash "$src/bench/$script" --help
  expect 2 'unknown option --fast' env ZEB_BIN="$bin" bash "$src/bench/$script" --fast
done
expect 2 'takes at most 1' env ZEB_BIN="$bin" bash "$src/bench/bgldump_run.sh" 3 extra
expect 2 'RUNS must be a positive whole number' env ZEB_BIN="$bin" bash "$src/bench/bgldump_run.sh" 0
expect 2 'RUNS must be a positive whole number' env ZEB_BIN="$bin" bash "$src/bench/whole_run.sh" 0
expect 2 'TRIALS must be a positive whole number' env ZEB_BIN="$bin" bash "$src/bench/final_step_kills.sh" x
expect 2 'RUNS must be a positive whole number' env ZEB_BIN="$bin" bash "$src/bench/zebpack_run.sh" x

exit $((failures > 0))
