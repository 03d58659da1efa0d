#!/usr/bin/env bash
# Installs from Debian's archive what the project needs and the machine
# lacks; does nothing when everything is there.
#
#   scripts/install-deps.sh         building and running the programs:
#                                   the compiler, CMake 3.25 or later, Ninja
#                                   and make, ncurses, toml11, zlib, libarchive
#                                   and Leaflet (zebmap's HTML page carries it)
#   scripts/install-deps.sh --dev   that, and what the tests, the fuzz
#                                   targets, the benchmarks and building and
#                                   checking the Debian package need
set -euo pipefail

packages=(g++ make cmake ninja-build libncurses-dev libtoml11-dev zlib1g-dev libarchive-dev libjs-leaflet)
case "${1-}" in
  "") ;;
  --dev)
    packages+=(
      libgtest-dev libbenchmark-dev     # the test suite and the benchmarks
      tmux                              # the installer's tests in a real terminal
      locales                           # their Latin-1 locale, made with localedef
      clang libclang-rt-dev             # the fuzz targets: libFuzzer and the sanitizer runtimes
      debhelper build-essential dpkg-dev  # building the Debian source package (dpkg-buildpackage)
      lintian file groff-base mandoc    # checking it: lintian, its dependencies, the manual pages (groff and mandoc lint them)
      librsvg2-bin libxml2-utils jq     # the map test: the SVG renders and is well-formed XML, the GeoJSON reads in jq
      chromium chromium-driver python3-selenium  # the map page's test in a real, headless browser
      bc time                           # the benchmark scripts: ratios, and /usr/bin/time's peak memory
      strace                            # bench/final_step_kills.sh, and fault injection at the final step by hand
      debian-archive-keyring            # scripts/toml11-debian13.sh: Debian 13's toml11, checked against its keys
    ) ;;
  *) echo "usage: scripts/install-deps.sh [--dev]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The presets need CMake 3.25 or later.
version=$(cmake --version | sed -n '1s/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
read -r major minor <<< "$version"
if [ "$major" -lt 3 ] || { [ "$major" -eq 3 ] && [ "$minor" -lt 25 ]; }; then
  echo "scripts/install-deps.sh: CMake $major.$minor is too old: the build needs 3.25 or later" >&2
  exit 1
fi
