#!/usr/bin/env bash
# Which builds are hardened: every optimised build type (none given,
# Release, RelWithDebInfo, MinSizeRel), and not Debug, None (whose flags come
# from outside, as dpkg-buildflags gives the Debian package's) or the
# sanitizers. For each, the configured compile command of one source and the
# programs' link flags hold the hardening flags or not; then one program of
# a Release build is hardened: bound at start (BIND_NOW) and fortified
# (_chk calls). Arguments: the source folder, the CMake program.
set -euo pipefail
source_dir=$1
cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

configure() {
  rm -rf "$work/build"
  "$cmake" -S "$source_dir" -B "$work/build" -G Ninja -DZEB_BUILD_TESTS=OFF "$@" > "$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "configuring with $* failed"; exit 1; }
}

# Arguments of cmake, then "hardened" or "plain".
check() {
  local expected=$1
  shift
  configure "$@"
  local command link
  command=$(grep -m1 '"command":.*converter/driver/zeb2bgl.cpp' "$work/build/compile_commands.json")
  link=$(grep -A3 '^build bin/zeb2bgl:' "$work/build/build.ninja" | grep -m1 'LINK_FLAGS' || true)
  local shown=plain
  if grep -q -- '-D_FORTIFY_SOURCE=2' <<< "$command" && grep -q -- '-fstack-protector-strong' <<< "$command" &&
     grep -q -- '-z,now' <<< "$link"; then
    shown=hardened
  fi
  [ "$shown" = "$expected" ] || { echo "cmake $*: $shown, not $expected: $command / $link"; failures=$((failures + 1)); }
}

check hardened
check hardened -DCMAKE_BUILD_TYPE=Release
check hardened -DCMAKE_BUILD_TYPE=RelWithDebInfo
check hardened -DCMAKE_BUILD_TYPE=MinSizeRel
check plain -DCMAKE_BUILD_TYPE=Debug
check plain -DCMAKE_BUILD_TYPE=None
check plain -DCMAKE_BUILD_TYPE=Release -DZEB_SANITIZE=ON
check plain -DCMAKE_BUILD_TYPE=Release -DZEB_HARDEN=OFF
[ "$failures" -eq 0 ] || exit 1

configure -DCMAKE_BUILD_TYPE=Release
"$cmake" --build "$work/build" --target bgldump > "$work/build.log" 2>&1 || { tail -20 "$work/build.log"; exit 1; }
# Whole outputs first: grep -q ending a pipe early fails it under pipefail.
dynamic=$(readelf -d "$work/build/bin/bgldump")
symbols=$(readelf --dyn-syms -W "$work/build/bin/bgldump")
grep -q 'BIND_NOW\|FLAGS_1.*NOW' <<< "$dynamic" || { echo "Release bgldump: no BIND_NOW"; exit 1; }
grep -q '__[a-z0-9_]*_chk@' <<< "$symbols" || { echo "Release bgldump: no fortified calls"; exit 1; }
echo "hardened: no build type, Release, RelWithDebInfo, MinSizeRel; not: Debug, None, the sanitizers"
