# Sourced by the Debian package's tests: make_package BUILD makes the .deb of
# the build folder BUILD with CPack in a temporary folder $work (removed at
# exit) and sets $deb to its path.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_package() {
  cpack --config "$1/CPackConfig.cmake" -G DEB -B "$work/packages" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
  deb=$(ls "$work"/packages/*.deb)
}
