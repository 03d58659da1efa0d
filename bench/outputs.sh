#!/usr/bin/env bash
# Writes everything a build's programs make of a fixed set of inputs into
# OUT_DIR, so that two builds compare with `diff -r`: the sample (zebpack,
# zeb2bgl, bgldump, zebdump, zebmap, zebinst --list and --batch), both
# shapes of the large package (their files' checksums), each feature
# package (its files, listings and text), each cut short at many lengths
# and with bytes flipped (the converter's, zebdump's and zebmap's lines and
# statuses), and runs that end in errors (usage, missing and unreadable
# files, a full standard output). Every run's standard output, standard
# error and status are kept, with the paths of the scratch folder and of
# the programs taken out.
# Usage: bench/outputs.sh OUT_DIR   (the programs from ZEB_BIN, or the
# default preset's build)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/options.sh"
bench_options "$0" 1 "$@"
[ $# -eq 1 ] || { echo "usage: bench/outputs.sh OUT_DIR" >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
rm -rf "${out:?}"/*
bench_workspace zebout
export NO_COLOR=1 LC_ALL=C.UTF-8 TERM=xterm

# run NAME CMD...: the command's outputs and status into $out/NAME.*
run() {
  local name=$1
  shift
  "$@" >"$out/$name.out" 2>"$out/$name.err"
  echo $? >"$out/$name.status"
  sed -i "s|$work|WORK|g; s|$bin|BIN|g" "$out/$name.out" "$out/$name.err"
}
# keep NAME FILE...: copies of the files, or their checksums when large
keep() {
  local name=$1 f
  shift
  for f in "$@"; do
    [ -e "$f" ] || continue
    if [ "$(stat -c %s "$f")" -gt 1000000 ]; then
      sha256sum "$f" >"$out/$name.$(basename "$f").sha256"
    else
      cp "$f" "$out/$name.$(basename "$f")"
    fi
  done
}

# The sample.
mkdir sample && cd sample
cp "$root/examples/remove.lst" .
run sample.zebpack "$bin/zebpack" "$root/examples/bayarea.txt" -o SAMPLE.zeb
run sample.zeb2bgl "$bin/zeb2bgl" SAMPLE BAYAREA
run sample.dry-run "$bin/zeb2bgl" --dry-run SAMPLE BAYAREA
run sample.bgldump "$bin/bgldump" SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl
run sample.bgldump-summary "$bin/bgldump" --summary SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl
run sample.bgldump-check "$bin/bgldump" --check SAMPLE.zeb SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl
run sample.zebdump "$bin/zebdump" SAMPLE.zeb
run sample.zebpack-lint "$bin/zebpack" --lint "$root/examples/bayarea.txt"
run sample.zebmap-svg "$bin/zebmap" SAMPLE.zeb -o map.svg
run sample.zebmap-geojson "$bin/zebmap" --geojson SAMPLE.zeb -o map.geojson
run sample.zebinst-list "$bin/zebinst" --list
run sample.zebinst-batch "$bin/zebinst" --batch SAMPLE
keep sample SAMPLE.zeb SAMPLE-zeb1.bgl SAMPLE-zeb3.bgl SAMPLE-zeb4.bgl map.svg map.geojson
cd ..

# Both shapes of the large package.
for shape in repeated-rows one-row-objects; do
  mkdir "$shape" && cd "$shape"
  "$bin/make_large_package" BIG.zeb "$shape"
  run "large.$shape" "$bin/zeb2bgl" BIG
  keep "large.$shape" BIG.zeb BIG-zeb1.bgl BIG-zeb3.bgl BIG-zeb4.bgl
  cd ..
done

# The feature packages, whole, cut and flipped.
mkdir features
"$bin/write_feature_packages" features
for zeb in features/*.zeb; do
  f=$(basename "$zeb" .zeb)
  mkdir "f-$f" && cd "f-$f"
  cp "../$zeb" F.zeb
  [ -s "../features/$f.lst" ] && cp "../features/$f.lst" remove.lst
  mapfile -t sections <"../features/$f.sections"
  run "feature.$f.zeb2bgl" "$bin/zeb2bgl" F "${sections[@]}"
  run "feature.$f.bgldump" "$bin/bgldump" F-zeb1.bgl F-zeb3.bgl F-zeb4.bgl
  run "feature.$f.bgldump-check" "$bin/bgldump" --check F.zeb F-zeb1.bgl F-zeb3.bgl F-zeb4.bgl
  run "feature.$f.zebdump" "$bin/zebdump" F.zeb
  "$bin/zebdump" F.zeb >F.txt 2>/dev/null
  run "feature.$f.zebpack" "$bin/zebpack" F.txt -o back.zeb
  run "feature.$f.zebmap" "$bin/zebmap" F.zeb -o map.svg
  keep "feature.$f" F.zeb F-zeb1.bgl F-zeb3.bgl F-zeb4.bgl back.zeb map.svg
  size=$(stat -c %s F.zeb)
  step=$(( size / 40 + 1 ))
  for ((n = 0; n < size; n += step)); do
    head -c "$n" F.zeb >C.zeb
    run "cut.$f.$n.zeb2bgl" "$bin/zeb2bgl" C "${sections[@]}"
    run "cut.$f.$n.zebdump" "$bin/zebdump" C.zeb
    run "cut.$f.$n.zebmap" "$bin/zebmap" C.zeb -o cut.svg
    run "cut.$f.$n.bgldump-check" "$bin/bgldump" --check C.zeb
    rm -f C-zeb?.bgl
  done
  for ((n = 0; n < size; n += step)); do
    python3 -c 'import sys; b = bytearray(open("F.zeb", "rb").read()); n = int(sys.argv[1]); b[n] ^= 0xA5; b[(n * 7 + 3) % len(b)] ^= 0x5A; open("X.zeb", "wb").write(b)' "$n"
    run "flip.$f.$n.zeb2bgl" "$bin/zeb2bgl" X "${sections[@]}"
    keep "flip.$f.$n" X-zeb1.bgl X-zeb3.bgl X-zeb4.bgl
    run "flip.$f.$n.zebdump" "$bin/zebdump" X.zeb
    run "flip.$f.$n.zebmap" "$bin/zebmap" X.zeb -o flip.svg
    rm -f X-zeb?.bgl
  done
  cd ..
done

# Runs that end in errors.
mkdir errors && cd errors
cp ../sample/SAMPLE.zeb .
printf 'not a toml = [\n' >bad.txt
for p in zeb2bgl zebinst zebdump zebpack zebmap bgldump zebimport; do
  run "error.$p.no-args" "$bin/$p"
  run "error.$p.unknown-option" "$bin/$p" --no-such-option
  run "error.$p.help-full" sh -c "'$bin/$p' --help >/dev/full"
  run "error.$p.version" "$bin/$p" --version
  run "error.$p.missing" "$bin/$p" MISSING.zeb
done
run error.zeb2bgl.missing-package "$bin/zeb2bgl" MISSING
run error.zeb2bgl.full-stdout sh -c "'$bin/zeb2bgl' SAMPLE >/dev/full"
run error.zeb2bgl.no-section "$bin/zeb2bgl" SAMPLE NOSUCH
run error.zeb2bgl.folder-package "$bin/zeb2bgl" sub; mkdir -p sub.zeb
run error.zeb2bgl.folder-package2 "$bin/zeb2bgl" sub
head -c 100000 /dev/zero >ZERO.zeb
run error.zeb2bgl.zeros "$bin/zeb2bgl" ZERO
run error.zebpack.bad-toml "$bin/zebpack" bad.txt -o bad.zeb
run error.zebpack.dir-output "$bin/zebpack" "$root/examples/bayarea.txt" -o sub.zeb
run error.zebdump.zeros "$bin/zebdump" ZERO.zeb
run error.zebmap.zeros "$bin/zebmap" ZERO.zeb -o z.svg
run error.bgldump.zeros "$bin/bgldump" ZERO.zeb
run error.zebimport.bad "$bin/zebimport" bad.txt
run error.zebdump.full-stdout sh -c "'$bin/zebdump' SAMPLE.zeb >/dev/full"
run error.bgldump.full-stdout sh -c "'$bin/bgldump' ../sample/SAMPLE-zeb1.bgl >/dev/full"
run error.zebinst.no-terminal sh -c "'$bin/zebinst' </dev/null"
run error.zebinst.batch-missing "$bin/zebinst" --batch NOSUCH
run error.zebinst.batch-no-converter env PATH=/nonexistent "$bin/zebinst" --batch
printf '[BIG/x]\n' >remove.lst; head -c 17000000 /dev/zero >>remove.lst
run error.zebinst.big-list "$bin/zebinst" --list
run error.zeb2bgl.big-list "$bin/zeb2bgl" SAMPLE BIG
rm remove.lst
chmod 000 SAMPLE.zeb
run error.zeb2bgl.unreadable "$bin/zeb2bgl" SAMPLE
run error.zebdump.unreadable "$bin/zebdump" SAMPLE.zeb
chmod 644 SAMPLE.zeb
cd ..
echo "$(ls "$out" | wc -l) files in $out"
