#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a clean folder and
# runs the programs from there on the sample in another clean folder:
# zebpack makes the package, zeb2bgl converts it, bgldump checks the files.
# Arguments: the build folder, the examples folder.
set -euo pipefail
build=$1
examples=$2
source "$(dirname "$0")/debian_package.sh"
make_package "$build"
# Whole outputs are searched: grep -q leaving a pipe early would fail the
# pipeline under pipefail.
dpkg-deb --info "$deb" > "$work/info"
grep -q "Package: zeb" "$work/info" || { echo "not the zeb package: $deb"; exit 1; }
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"

for file in usr/bin/zeb2bgl usr/bin/zebinst usr/bin/bgldump usr/bin/zebdump usr/bin/zebpack usr/bin/zebmap \
            usr/share/man/man1/zeb2bgl.1.gz usr/share/man/man1/zebinst.1.gz usr/share/man/man1/bgldump.1.gz \
            usr/share/man/man1/zebdump.1.gz usr/share/man/man1/zebpack.1.gz usr/share/man/man1/zebmap.1.gz \
            usr/share/bash-completion/completions/zeb2bgl usr/share/bash-completion/completions/zebinst \
            usr/share/bash-completion/completions/bgldump usr/share/bash-completion/completions/zebdump \
            usr/share/bash-completion/completions/zebpack usr/share/bash-completion/completions/zebmap; do
  [ -e "$work/root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
# Nothing of the build is in the package: no test programs, no libraries.
if find "$work/root" -name '*_tests' -o -name '*.a' | grep -q .; then
  echo "the package holds build files:"; find "$work/root" -name '*_tests' -o -name '*.a'; exit 1
fi

bin=$work/root/usr/bin
mkdir "$work/scenery"
cd "$work/scenery"
cp "$examples/remove.lst" .
"$bin/zebpack" "$examples/bayarea.txt" -o SAMPLE.zeb
"$bin/zeb2bgl" SAMPLE BAYAREA > convert.log || { cat convert.log; exit 1; }
grep -q "Processed 5 Airports, Excluded 2" convert.log
"$bin/bgldump" --summary SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl
"$bin/zeb2bgl" --version > "$work/version"
grep -q "^zeb2bgl 1.14$" "$work/version"
# Each page carries the version and renders without a warning.
for page in "$work"/root/usr/share/man/man*/*.gz; do
  zcat "$page" > "$work/page"
  head -1 "$work/page" | grep -q '"zeb 1.14"' || { echo "$page: no version in its title line"; exit 1; }
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$work/page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
done
echo "installed and ran from $work/root"
