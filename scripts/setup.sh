#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet.
# Sourced by run.sh, test.sh and the other scripts; nothing is downloaded when everything is
# there.
set -euo pipefail

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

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
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# The locale of a Japanese desktop, under which the window tests also run; generated once.
ensure_japanese_locale() {
    locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8' && return 0
    install_missing locales
    if ! grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    fi
    as_root locale-gen
}

# What building and running the program needs; libc-l10n words the system's reasons in the
# user's language, qt6-translations-l10n holds Qt's own Japanese texts (qtbase_ja.qm),
# qt6-l10n-tools with qt6-tools-dev builds the program's translations (lrelease, lupdate
# and their CMake functions), libsqlite3-dev keeps the trade journal. Qt Charts draws the
# year's chart and needs Qt's OpenGL module to build against; Qt PrintSupport comes with
# qt6-base-dev.
build_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev libqt6svg6 fonts-ipafont-gothic
    libc-l10n qt6-translations-l10n qt6-l10n-tools qt6-tools-dev libsqlite3-dev qt6-charts-dev
    libqt6opengl6-dev)
# What building the Debian package needs on top (scripts/package.sh): dpkg-shlibdeps works out
# the package's dependencies, and CPack asks file which of the files are programs.
package_packages=(dpkg-dev file)
# What the tests need on top, the package's checks among them: the validators of the desktop
# entry, the metainfo and the manual page, Xvfb for the program losing its X server, the
# Japanese locale (ensure_japanese_locale), clang-format to hold the sources to the
# repository's .clang-format, clang and clang-tidy for the second compiler's build and the
# checks of .clang-tidy, and pdftotext and pdffonts to read the statement's PDF back.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream man-db
    xvfb locales clang-format clang clang-tidy poppler-utils "${package_packages[@]}")
# What the core's build for Windows needs on top (the windows-core preset): MinGW-w64 with POSIX
# threads to cross-build it and Wine to run its tests; GoogleTest's source, which that build
# compiles for Windows, comes with libgtest-dev. SQLite's source is fetched by curl and unpacked
# by xz, and its amalgamation made with tclsh (scripts/sqlite_source.sh).
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64 curl xz-utils tcl)
# What scripts/bench.sh needs on top: a process timer that reports peak memory, and callgrind
# to count instructions.
bench_packages=(time valgrind xvfb)
# What the fuzz targets need (scripts/fuzz.sh).
fuzz_packages=(clang libclang-rt-14-dev)
# What scripts/screenshots.sh needs on top: an X server in memory, a window manager that frames
# the windows, and xprop to see that it is up.
screenshot_packages=(xvfb xauth openbox x11-utils)
