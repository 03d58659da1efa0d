#!/usr/bin/env bash
# Builds the Debian source package as a Debian maintainer does
# (dpkg-buildpackage -us -uc -b) on a clean copy of the project: the files
# git knows, or without git the tree less its build folders. Then:
# - lintian on the .changes reports no error, no warning, and no
#   informational tag but those the README explains;
# - the .deb holds exactly the files cmake --install of the build folder
#   installs, every program with its manual page and completion;
# - unpacked into a clean folder, its programs make, convert and check the
#   sample, and its manual pages carry the version and render cleanly.
# Arguments: the source folder, the build folder, the installed programs
# (separated by commas).
set -euo pipefail
source_dir=$1
build_dir=$2
IFS=, read -r -a programs <<< "$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Informational tags that are kept, each explained in the README.
explained_info=(
  "I: zeb: spelling-error-in-binary lengH length [usr/bin/zebdump]"
  "I: zeb: spelling-error-in-binary lengH length [usr/bin/zebimport]"
  "I: zeb: spelling-error-in-binary positionn position [usr/bin/zebimport]"
  "I: zeb: spelling-error-in-binary lon long [usr/bin/zebmap]"
)

copy=$work/src/zeb
mkdir -p "$copy"
if git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
     tar --null -T - -cf -) | tar -xf - -C "$copy"
else
  (cd "$source_dir" && tar --exclude=./build --exclude=./scratch --exclude='./obj-*' -cf - .) | tar -xf - -C "$copy"
fi

(cd "$copy" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=4}" dpkg-buildpackage -us -uc -b) \
  > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
version=$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=$work/src/zeb_${version}_${arch}.deb
changes=$work/src/zeb_${version}_${arch}.changes
grep -qF "building package 'zeb' in '../zeb_${version}_${arch}.deb'" "$work/build.log" ||
  { echo "the build did not say it built ../zeb_${version}_${arch}.deb"; exit 1; }
[ -f "$deb" ] && [ -f "$changes" ] || { echo "no $deb or $changes"; ls "$work/src"; exit 1; }

status=0
lintian --display-info "$changes" > "$work/lintian.txt" 2> "$work/lintian.err" || status=$?
cat "$work/lintian.txt"
[ "$status" -eq 0 ] || { cat "$work/lintian.err"; echo "lintian failed (status $status)"; exit 1; }
unexplained=$(grep -vxF -f <(printf '%s\n' "${explained_info[@]}") "$work/lintian.txt" || true)
[ -z "$unexplained" ] || { echo "lintian reports tags the README does not explain:"; echo "$unexplained"; exit 1; }

# The same files as cmake --install puts under /usr.
DESTDIR=$work/installed cmake --install "$build_dir" --prefix /usr > /dev/null
(cd "$work/installed" && find . -type f -o -type l | sort) > "$work/installed.txt"
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
(cd "$work/root" && find . -type f -o -type l | sort) > "$work/packaged.txt"
diff -u --label "cmake --install" --label "$(basename "$deb")" "$work/installed.txt" "$work/packaged.txt" ||
  { echo "the package's files differ from those cmake --install installs"; exit 1; }
for program in "${programs[@]}"; do
  for file in usr/bin/$program usr/share/man/man1/$program.1.gz usr/share/bash-completion/completions/$program; do
    [ -e "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
  done
done

bin=$work/root/usr/bin
mkdir "$work/scenery"
cd "$work/scenery"
cp "$source_dir/examples/remove.lst" .
"$bin/zebpack" "$source_dir/examples/bayarea.txt" -o SAMPLE.zeb
"$bin/zeb2bgl" SAMPLE BAYAREA > convert.log || { cat convert.log; exit 1; }
grep -q "Processed 5 Airports, Excluded 2" convert.log || { cat convert.log; echo "the sample did not convert as it should"; exit 1; }
"$bin/bgldump" --summary SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl > /dev/null
short_version=${version%.*}
for program in "${programs[@]}"; do
  shown=$("$bin/$program" --version)
  grep -qx "$program $short_version" <<< "$shown" ||
    { echo "$program --version does not say $short_version"; exit 1; }
done
# Each page carries the version and renders without a warning.
for page in "$work"/root/usr/share/man/man*/*.gz; do
  zcat "$page" > "$work/page"
  head -1 "$work/page" | grep -q "\"zeb $short_version\"" || { echo "$page: no version in its title line"; exit 1; }
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$work/page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
done
echo "$(basename "$deb"): lintian-clean, the files of cmake --install, runs from $work/root"
