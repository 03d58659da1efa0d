# Sourced by the benchmark scripts: the clock, and figures as the median of
# the runs with their range.
now() { date +%s%N; }

# spread DIGITS VALUE...: "MEDIAN (MIN–MAX)", each with DIGITS decimals.
spread() {
  local digits=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v d="$digits" '{a[NR] = $1}
    END {printf "%.*f (%.*f–%.*f)", d, a[int((NR + 1) / 2)], d, a[1], d, a[NR]}'
}

# quotients "A..." "B...": A[i] / B[i] for each pair of runs, one a line.
quotients() {
  paste <(printf '%s\n' $1) <(printf '%s\n' $2) | awk '{printf "%.6f\n", $1 / $2}'
}


# ms MICROSECONDS...: each in milliseconds, one a line.
ms() { printf '%s\n' "$@" | awk '{print $1 / 1000}'; }
