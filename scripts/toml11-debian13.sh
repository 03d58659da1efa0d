#!/usr/bin/env bash
# zebdump, zebpack and the tools that read the package text, built and
# tested against toml11 4.x as Debian 13 ships it (this machine may have
# Debian 12's 3.7): downloads Debian 13's libtoml11-dev (headers and CMake
# files only) from Debian's archive through an apt configuration of its own,
# whose sources list, lists and cache lie in build/toml11-debian13/ (the
# system's apt sources are neither read nor changed, and nothing is
# installed), unpacks it into build/toml11-debian13/root/, then configures
# and builds the preset toml11-4 against it and runs the tests of the tools.
# Usage: scripts/toml11-debian13.sh   (needs apt-get, dpkg-deb and Debian's
# archive keyring; CI runs it after the default suite)
set -euo pipefail
cd "$(dirname "$0")/.."
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -r "$keyring" ] || { echo "scripts/toml11-debian13.sh: no $keyring (the package debian-archive-keyring)" >&2; exit 1; }

apt_dir=$PWD/build/toml11-debian13
root=$apt_dir/root
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb [signed-by=$keyring] http://deb.debian.org/debian trixie main" > "$apt_dir/sources.list"
apt_options=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
apt-get "${apt_options[@]}" update
rm -f "$apt_dir"/libtoml11-dev_*.deb
(cd "$apt_dir" && apt-get "${apt_options[@]}" download libtoml11-dev)
rm -rf "$root"
dpkg-deb -x "$apt_dir"/libtoml11-dev_*.deb "$root"

cmake --preset toml11-4
# The build must have found the unpacked 4.x, not the system's toml11.
grep -qx "toml11_DIR:PATH=$root/usr/share/cmake/toml11" build/toml11-4/CMakeCache.txt ||
  { echo "scripts/toml11-debian13.sh: the preset toml11-4 did not find toml11 in $root" >&2;
    grep '^toml11_DIR' build/toml11-4/CMakeCache.txt >&2; exit 1; }
cmake --build --preset toml11-4
ctest --test-dir build/toml11-4/tests/tools -j 8 --output-on-failure --timeout 600
