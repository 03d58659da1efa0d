# Sourced by the benchmark scripts: --help prints the script's opening
# comment, any other option is refused, and so is an operand beyond the
# number the script takes. Usage: bench_options SCRIPT MAX_OPERANDS "$@"
bench_options() {
  local script=$1 max=$2 count=0 arg
  shift 2
  for arg in "$@"; do
    case $arg in
      --help)
        awk 'NR > 1 && /^#/ {sub(/^# ?/, ""); print; next} NR > 1 {exit}' "$script"
        exit 0 ;;
      -*)
        echo "$(basename "$script"): unknown option $arg (--help shows the usage)" >&2
        exit 2 ;;
    esac
    count=$((count + 1))
  done
  if [ "$count" -gt "$max" ]; then
    echo "$(basename "$script"): takes at most $max argument(s) (--help shows the usage)" >&2
    exit 2
  fi
}

# bench_count NAME VALUE: refuses a VALUE that is no positive whole number.
bench_count() {
  case $2 in
    "" | *[!0-9]* | 0) echo "$(basename "$0"): $1 must be a positive whole number" >&2; exit 2 ;;
  esac
}

# bench_workspace NAME: the built programs in $bin (ZEB_BIN, or the default
# preset's), and a new folder $work, removed when the script ends, as the
# current folder.
bench_workspace() {
  bin=${ZEB_BIN:-$root/build/default/bin}
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# bench_runs NAME "$@": a script that takes RUNS (9 when not given) as its
# one operand: the options checked, $runs set, and bench_workspace NAME.
bench_runs() {
  local name=$1
  shift
  bench_options "$0" 1 "$@"
  runs=${1:-9}
  bench_count RUNS "$runs"
  bench_workspace "$name"
}
