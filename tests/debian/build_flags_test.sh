#!/usr/bin/env bash
# debian/rules configures the build with dpkg-buildflags' flags alone: for
# each set of build options, one compile command of compile_commands.json
# has the optimisation and the fortify definition that dpkg-buildflags asks
# for, and only those (no second level of the project's own). Arguments:
# the source folder.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/zeb
mkdir "$copy"
(cd "$source_dir" && tar --exclude=./build --exclude=./scratch --exclude='./obj-*' --exclude=./.git -cf - .) |
  tar -xf - -C "$copy"

failures=0
# Options, then what the command must hold and what it must not.
check() {
  local options=$1 maint=$2 wanted=$3 unwanted=$4
  rm -rf "$copy"/obj-*
  (cd "$copy" && env DEB_BUILD_OPTIONS="$options nocheck" DEB_BUILD_PROFILES=nocheck ${maint:+DEB_BUILD_MAINT_OPTIONS=$maint} \
     debian/rules override_dh_auto_configure) > "$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "[$options] [$maint]: configuring failed"; exit 1; }
  local command
  command=$(grep -m1 '"command":.*converter/driver/zeb2bgl.cpp' "$copy"/obj-*/compile_commands.json) ||
    { echo "no compile command of zeb2bgl.cpp"; exit 1; }
  for flag in $wanted; do
    [ "$(grep -o -- "$flag" <<< "$command" | wc -l)" -eq 1 ] ||
      { echo "[$options] [$maint]: not once $flag in: $command"; failures=$((failures + 1)); }
  done
  for flag in $unwanted; do
    ! grep -q -- "$flag" <<< "$command" || { echo "[$options] [$maint]: $flag in: $command"; failures=$((failures + 1)); }
  done
}
fortify=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS | grep -o -- '-D_FORTIFY_SOURCE=[0-9]*')
check "" "" "-O2 $fortify -fstack-protector-strong" "-O0 -U_FORTIFY_SOURCE"
check "noopt" "" "-O0 -fstack-protector-strong" "-O2 _FORTIFY_SOURCE"
check "" "hardening=+all,-fortify" "-O2 -fstack-protector-strong" "_FORTIFY_SOURCE"
[ "$failures" -eq 0 ] || exit 1
echo "debian/rules: dpkg-buildflags' flags alone ($fortify by default, -O0 under noopt, none under -fortify)"
