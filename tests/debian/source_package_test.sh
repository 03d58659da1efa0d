#!/usr/bin/env bash
# Builds the Debian source package as a Debian maintainer does on a clean
# copy of the project (the files git knows, or without git the tree less its
# build folders) into which builds have left build/, scratch/ and obj-*/:
# - dpkg-buildpackage -S packs exactly the project's files, tests/build/
#   among them, and none of those folders;
# - dpkg-buildpackage -us -uc -b (nocheck: the suite around this test is the
#   one the build would run) builds the package, and lintian on the .changes
#   reports no error, no warning, and no informational tag (the false
#   matches on machine code are overridden in debian/zeb.lintian-overrides);
# - every program is hardened as dpkg-buildflags asks: PIE, full RELRO
#   (BIND_NOW), stack protection and fortified calls;
# - the .deb holds exactly the files cmake --install of the build folder
#   installs, every program with its manual page and completion;
# - unpacked into a clean folder, its programs make, convert and check the
#   sample, the autopkgtest debian/tests/sample passes on it, and its manual
#   pages carry the version and render cleanly.
# Arguments: the source folder, the build folder, the installed programs
# (separated by commas).
set -euo pipefail
source_dir=$1
build_dir=$2
IFS=, read -r -a programs <<< "$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The overrides of false matches on machine code, which other code (another
# compiler, other flags) may no longer make: then lintian says the override
# is unused, or mismatched while another of the same tag is used, which is
# no fault.
mapfile -t overrides < <(grep -v '^#' "$source_dir/debian/zeb.lintian-overrides" | grep . | sed 's/^zeb: //')
stale_override() {
  local override
  for override in "${overrides[@]}"; do
    case $1 in
      "I: zeb: unused-override $override" | "W: zeb: mismatched-override $override ["*) return 0 ;;
    esac
  done
  return 1
}

copy=$work/src/zeb
mkdir -p "$copy"
if git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
     tar --null -T - -cf -) | tar -xf - -C "$copy"
else
  (cd "$source_dir" && tar --exclude=./build --exclude=./scratch --exclude='./obj-*' -cf - .) | tar -xf - -C "$copy"
fi

# dpkg-source's default patterns leave out git's own files.
(cd "$copy" && find . -type f | grep -v '^\./\.git' | sort) > "$work/source.txt"
mkdir -p "$copy/build/default" "$copy/scratch/sample" "$copy/obj-x86_64-linux-gnu"
touch "$copy/build/default/CMakeCache.txt" "$copy/scratch/sample/SAMPLE.zeb" "$copy/obj-x86_64-linux-gnu/build.ninja"
version=$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Version)
(cd "$copy" && dpkg-buildpackage -us -uc -S) > "$work/source.log" 2>&1 ||
  { tail -n 40 "$work/source.log"; echo "dpkg-buildpackage -S failed"; exit 1; }
tar -tf "$work/src/zeb_${version}.tar.xz" | grep -v '/$' | sed 's|^[^/]*/|./|' | sort > "$work/tarball.txt"
diff -u --label "the project's files" --label "zeb_${version}.tar.xz" "$work/source.txt" "$work/tarball.txt" ||
  { echo "the source tarball holds other files than the project's"; exit 1; }
grep -qx './tests/build/CMakeLists.txt' "$work/tarball.txt" || { echo "tests/build/ is missing from the tarball"; exit 1; }

(cd "$copy" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=4 nocheck}" DEB_BUILD_PROFILES=nocheck \
  dpkg-buildpackage -us -uc -b) \
  > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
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
unexplained=$(while IFS= read -r line; do
  [[ $line == "N: "* ]] || stale_override "$line" || printf '%s\n' "$line"
done < "$work/lintian.txt")
[ -z "$unexplained" ] || { echo "lintian reports tags:"; echo "$unexplained"; exit 1; }

# The same files as cmake --install puts under /usr.
DESTDIR=$work/installed cmake --install "$build_dir" --prefix /usr > /dev/null
(cd "$work/installed" && find . -type f -o -type l | sort) > "$work/installed.txt"
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
# debhelper adds the lintian overrides, which are the package's own.
(cd "$work/root" && find . -type f -o -type l | grep -vx './usr/share/lintian/overrides/zeb' | sort) > "$work/packaged.txt"
diff -u --label "cmake --install" --label "$(basename "$deb")" "$work/installed.txt" "$work/packaged.txt" ||
  { echo "the package's files differ from those cmake --install installs"; exit 1; }
for program in "${programs[@]}"; do
  for file in usr/bin/$program usr/share/man/man1/$program.1.gz usr/share/bash-completion/completions/$program; do
    [ -e "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
  done
done

# One completion file, linked under every other program's name.
completions=$work/root/usr/share/bash-completion/completions
[ "$(find "$completions" -type f | wc -l)" -eq 1 ] || { echo "more than one completion file:"; ls -l "$completions"; exit 1; }
for program in "${programs[@]}"; do
  cmp -s "$completions/$program" "$source_dir/completion/zeb.bash" || { echo "$completions/$program is not zeb.bash"; exit 1; }
done
for file in README.md.gz examples/bayarea.txt examples/remove.lst; do
  [ -f "$work/root/usr/share/doc/zeb/$file" ] || { echo "missing from the package: /usr/share/doc/zeb/$file"; exit 1; }
done

bin=$work/root/usr/bin
# Hardened as dpkg-buildflags' hardening=+all asks.
for program in "${programs[@]}"; do
  elf=$bin/$program
  dynamic=$(readelf -d "$elf")
  grep -q 'FLAGS_1.*PIE' <<< "$dynamic" || { echo "$program: not a position-independent program"; exit 1; }
  grep -q 'BIND_NOW\|FLAGS_1.*NOW' <<< "$dynamic" || { echo "$program: relocations not bound at start (BIND_NOW)"; exit 1; }
  segments=$(readelf -lW "$elf")
  grep -q GNU_RELRO <<< "$segments" || { echo "$program: no read-only relocations (RELRO)"; exit 1; }
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q '__stack_chk_fail' <<< "$symbols" || { echo "$program: no stack protection"; exit 1; }
  grep -q '__[a-z0-9_]*_chk@' <<< "$symbols" || { echo "$program: no fortified calls"; exit 1; }
done
mkdir "$work/scenery"
cd "$work/scenery"
cp "$source_dir/examples/remove.lst" .
"$bin/zebpack" "$source_dir/examples/bayarea.txt" -o SAMPLE.zeb
"$bin/zeb2bgl" SAMPLE BAYAREA > convert.log || { cat convert.log; exit 1; }
grep -q "Processed 5 Airports, Excluded 2" convert.log || { cat convert.log; echo "the sample did not convert as it should"; exit 1; }
"$bin/bgldump" --summary SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl > /dev/null
for program in "${programs[@]}"; do
  shown=$("$bin/$program" --version)
  [ "$shown" = "$program $version" ] || { echo "$program --version says \"$shown\", not $version"; exit 1; }
done
# The autopkgtest, on the unpacked package.
mkdir "$work/autopkgtest"
PATH="$bin:$PATH" ZEB_EXAMPLES=$work/root/usr/share/doc/zeb/examples AUTOPKGTEST_TMP=$work/autopkgtest \
  sh "$source_dir/debian/tests/sample" > "$work/autopkgtest.log" 2>&1 ||
  { cat "$work/autopkgtest.log"; echo "the autopkgtest failed"; exit 1; }
[ -z "$(grep -v '^sample: ' "$work/autopkgtest.log")" ] || { cat "$work/autopkgtest.log"; echo "the autopkgtest wrote to standard error"; exit 1; }
# Each page carries the version and renders without a warning.
for page in "$work"/root/usr/share/man/man*/*.gz; do
  zcat "$page" > "$work/page"
  head -1 "$work/page" | grep -qF "\"zeb $version\"" || { echo "$page: no version in its title line"; exit 1; }
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$work/page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
done
echo "$(basename "$deb"): lintian-clean, the files of cmake --install, runs from $work/root"
