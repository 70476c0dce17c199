#!/usr/bin/env bash
# Installs what is missing, builds トルメア and starts it in the current directory, where its
# ledger k_cash.dat is kept.
set -euo pipefail
here="$PWD"
top="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "トルメア needs a desktop: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    exit 1
fi

cd "$top"
source scripts/setup.sh
install_missing "${build_packages[@]}"
cmake --preset app >/dev/null
cmake --build --preset app

cd "$here"
exec "$top/build/app/app/torumea"
