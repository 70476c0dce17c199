#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet.
# Sourced by run.sh, test.sh and the other scripts; nothing is downloaded when everything is
# there.
set -euo pipefail

install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the program needs; libc-l10n words the system's reasons in the
# user's language.
build_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev libqt6svg6 fonts-ipafont-gothic
    libc-l10n)
# What building the Debian package needs on top (scripts/package.sh): dpkg-shlibdeps works out
# the package's dependencies, and CPack asks file which of the files are programs.
package_packages=(dpkg-dev file)
# What the tests need on top, the package's checks among them: the validators of the desktop
# entry, the metainfo and the manual page, and Xvfb for the program losing its X server.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream man-db
    xvfb "${package_packages[@]}")
# What scripts/bench.sh needs on top: a process timer that reports peak memory.
bench_packages=(time)
# What the fuzz targets need (scripts/fuzz.sh).
fuzz_packages=(clang libclang-rt-14-dev)
