#!/usr/bin/env bash
# Runs every shell example (a ```sh, ```bash or ```shell block) of the
# README's usage sections, as a user would after the quick start: from a
# temporary copy of the project's root, with the built programs in
# build/default/bin, the sample made by examples/convert-sample.sh, and the
# README's own PATH line. The
# examples run in the README's order, each in a fresh shell that stops at
# its first failing command, so that one may use files an earlier one made.
# Sections that build the project are not usage sections.
# Arguments: the source folder, the folder of the built programs.
set -uo pipefail
source_dir=$1
bin_dir=$(cd "$2" && pwd)
readme=$source_dir/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

not_usage=("Quick start" "Installing" "Speed and memory" "Robustness")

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

# Reads the README into examples: for each ```sh block of a usage section,
# its first line's number, its section and its text.
lines=() sections=() texts=()
section="" level=0 skip_level=0 in_block=0 in_example=0 number=0 text="" start=0
while IFS= read -r line || [[ -n $line ]]; do
  number=$((number + 1))
  if ((in_block)); then
    if [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
      in_block=0
      if ((in_example)); then lines+=("$start"); sections+=("$section"); texts+=("$text"); fi
    elif ((in_example)); then
      text+=$line$'\n'
    fi
    continue
  fi
  if [[ $line =~ ^(#+)\ (.*)$ ]]; then
    level=${#BASH_REMATCH[1]}
    section=${BASH_REMATCH[2]}
    ((skip_level && level <= skip_level)) && skip_level=0
    for name in "${not_usage[@]}"; do
      [[ $section == "$name" ]] && { ((skip_level == 0)) && skip_level=$level; }
    done
  elif [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
    in_block=1
    in_example=0
    [[ $line =~ ^[[:space:]]*\`\`\`(sh|bash|shell)[[:space:]]*$ ]] && ((skip_level == 0)) &&
      { in_example=1; text=""; start=$((number + 1)); }
  fi
done < "$readme"

for name in "${not_usage[@]}"; do
  grep -q "^#* $name\$" "$readme" || { echo "README.md has no section \"$name\"; update this test's list"; exit 1; }
done
((${#texts[@]} > 0)) || { echo "README.md has no shell example in its usage sections"; exit 1; }

failures=0
for i in "${!texts[@]}"; do
  log=$work/example-$i.log
  status=0
  (cd "$root" && HOME=$work/home timeout 120 bash -e -o pipefail -c "$path_line"$'\n'"${texts[i]}" \
     < /dev/null > "$log" 2>&1) || status=$?
  if ((status != 0)); then
    failures=$((failures + 1))
    echo "FAILED (status $status): README.md line ${lines[i]}, section \"${sections[i]}\":"
    sed 's/^/    /' <<< "${texts[i]}"
    echo "  its output:"
    tail -n 20 "$log" | sed 's/^/    /'
  fi
done
echo "${#texts[@]} README examples run, $failures failed"
((failures == 0))
