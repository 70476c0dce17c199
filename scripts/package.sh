#!/usr/bin/env bash
# Installs what is missing, builds トルメア with the app preset, makes its Debian package and
# prints the path of the .deb:
#
#   sudo apt install "$(bash scripts/package.sh | tail -n 1)"
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing "${build_packages[@]}" "${package_packages[@]}" >&2

cmake --preset app >/dev/null
cmake --build --preset app >&2
out="$PWD/build/app/package"
rm -rf "$out"
cpack --config build/app/CPackConfig.cmake -B "$out" >"$PWD/build/app/cpack.log" 2>&1 ||
    { cat build/app/cpack.log >&2; exit 1; }
ls "$out"/*.deb
