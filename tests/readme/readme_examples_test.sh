#!/usr/bin/env bash
# Runs the shell examples (```sh, ```bash or ```shell blocks) of the README's
# usage sections as a user pastes them after the quick start: all in one
# shell, in the README's order, from a temporary copy of the project's root
# with the built programs in build/default/bin, the sample made by
# examples/convert-sample.sh, and the README's own PATH line. The first
# command that fails stops the run and is named by its README line.
# The overview before the first section, and the sections that build or
# install the project, are not usage sections.
# Also checks the README's first screen: it names every installed program
# and shows the install step.
# Arguments: the source folder, the folder of the built programs, the
# installed programs (separated by commas).
set -uo pipefail
source_dir=$1
bin_dir=$(cd "$2" && pwd)
IFS=, read -r -a programs <<< "$3"
readme=$source_dir/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

not_usage=("Quick start" "Installing")

first_screen=$(head -n 40 "$readme")
for program in "${programs[@]}"; do
  grep -q "\`$program\`" <<< "$first_screen" ||
    { echo "README.md's first 40 lines do not name the program $program"; exit 1; }
done
grep -q '^scripts/install-deps.sh.*cmake --install' <<< "$first_screen" ||
  { echo "README.md's first 40 lines show no install step (cmake --install)"; exit 1; }

root=$work/root
mkdir -p "$root/build/default" "$work/home"
ln -s "$bin_dir" "$root/build/default/bin"
cp -R "$source_dir/examples" "$root/examples"
(cd "$root" && examples/convert-sample.sh) > "$work/quick-start.log" 2>&1 ||
  { cat "$work/quick-start.log"; echo "the quick start's sample step failed"; exit 1; }

# CI runs the quick start's test command (its ctest line) as it stands.
test_command=$(grep -m1 '^scripts/install-deps.sh.*ctest --preset default$' "$readme") ||
  { echo "README.md's quick start gives no test command"; exit 1; }
grep -qxF "$test_command" "$source_dir/.ci/run" ||
  { echo ".ci/run does not run the README's test command: $test_command"; exit 1; }

path_line=$(grep -m1 '^export PATH=' "$readme") ||
  { echo "README.md gives no PATH line (export PATH=...) for its examples"; exit 1; }

# The script keeps the README's line numbers: an example's lines stand
# where they stand in the README, every other line is empty, and line 1
# (the README's title) sets the shell up. So $LINENO is the README's line.
script=$work/examples.sh
{
  printf '%s\n' "set -eo pipefail; trap 'echo \"FAILED: README.md line \$LINENO: \$BASH_COMMAND\"' ERR; $path_line"
  # Until the first heading after the title: the overview.
  section="" skip_level=99 in_block=0 in_example=0 number=1 examples=0
  tail -n +2 "$readme" | while IFS= read -r line || [[ -n $line ]]; do
    number=$((number + 1))
    if ((in_block)); then
      if [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
        in_block=0 in_example=0
        echo
      elif ((in_example)); then
        printf '%s\n' "$line"
      else
        echo
      fi
      continue
    fi
    echo
    if [[ $line =~ ^(#+)\ (.*)$ ]]; then
      level=${#BASH_REMATCH[1]}
      section=${BASH_REMATCH[2]}
      ((skip_level && level <= skip_level)) && skip_level=0
      for name in "${not_usage[@]}"; do
        [[ $section == "$name" ]] && ((skip_level == 0)) && skip_level=$level
      done
    elif [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
      in_block=1
      [[ $line =~ ^[[:space:]]*\`\`\`(sh|bash|shell)[[:space:]]*$ ]] && ((skip_level == 0)) && in_example=1
    fi
  done
  echo 'echo "README examples: all ran"'
} > "$script"

for name in "${not_usage[@]}"; do
  grep -q "^#* $name\$" "$readme" || { echo "README.md has no section \"$name\"; update this test's list"; exit 1; }
done
example_lines=$(head -n -1 "$script" | tail -n +2 | grep -c .)
((example_lines > 0)) || { echo "README.md has no shell example in its usage sections"; exit 1; }

status=0
(cd "$root" && HOME=$work/home timeout 300 bash "$script" < /dev/null > "$work/examples.log" 2>&1) || status=$?
if ((status != 0)) || ! grep -qx "README examples: all ran" "$work/examples.log"; then
  echo "The README's examples, run in one shell, stopped (status $status):"
  grep -m1 '^FAILED: README.md line' "$work/examples.log" || echo "  no failing line was named (a timeout or an exit?)"
  echo "  the last of their output:"
  tail -n 25 "$work/examples.log" | sed 's/^/    /'
  exit 1
fi
echo "$example_lines lines of README examples ran in one shell"
