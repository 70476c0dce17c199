#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test headless, optimised and under
# AddressSanitizer and UndefinedBehaviorSanitizer with GCC, and optimised with clang, every
# warning an error; then the core for Windows with its tests under Wine; then clang-tidy over
# the core. The exit code is the first failure's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
ensure_japanese_locale

# Every C++ source laid out as the repository's .clang-format says, before anything is built.
echo "== format =="
find core ui app bench tests -name '*.cpp' -o -name '*.h' -o -name '*.h.in' |
    sort | xargs clang-format --dry-run --Werror

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# GCC optimised, GCC with the sanitizers, and clang: every warning of either compiler an error.
for preset in default asan clang; do
    echo "== $preset =="
    cmake --preset "$preset" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
    ctest --preset "$preset" -j "$(nproc)"
done

# The core cross-built for Windows, its tests run under Wine. The preset's emulator keeps Wine
# quiet and headless (no display, WINEDEBUG=-all) in a prefix of its own under the build folder.
# SQLite is compiled in from Debian's source of it, fetched and made once.
echo "== windows-core =="
sqlite_source=$(bash scripts/sqlite_source.sh)
cmake --preset windows-core -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DTORUMEA_SQLITE_SOURCE="$sqlite_source" >/dev/null
cmake --build --preset windows-core -j "$(nproc)"
ctest --preset windows-core -j "$(nproc)"

# The checks of .clang-tidy over the clang build's commands: the core and the program's start.
# The windows are left out: the analyzer takes the children Qt's parents own for leaks.
echo "== clang-tidy =="
run-clang-tidy -quiet -p build/clang -j "$(nproc)" "$PWD/core/" "$PWD/app/"
