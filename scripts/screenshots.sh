#!/usr/bin/env bash
# Takes the README's pictures of every window under Xvfb into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing "${build_packages[@]}" "${test_packages[@]}" xvfb xauth
cmake --preset default >/dev/null
cmake --build --preset default --target torumea_screenshots
mkdir -p docs
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    env QT_QPA_PLATFORM=xcb build/default/tests/ui/torumea_screenshots docs
ls docs/*.png
