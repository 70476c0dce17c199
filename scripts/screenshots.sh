#!/usr/bin/env bash
# Takes the README's pictures of every window into docs/, as a Japanese desktop shows them:
# the program's windows with their window manager's frames, under Xvfb with openbox,
# LANG=ja_JP.UTF-8 and scale factor 2. With "every", also the questions and messages the
# windows ask and tell, to be looked at.
#
#   bash scripts/screenshots.sh [FOLDER [SCALE [every]]]     (docs and 2 when left out)
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-docs}"
scale="${2:-2}"
every="${3:-}"

# Inside the X server: the window manager first, the pictures once it has taken the screen.
if [ "${TORUMEA_INSIDE_XVFB:-}" = 1 ]; then
    # Title bars in a font grown with the scale, as a desktop at that scale draws them.
    config=$(mktemp)
    log=$(mktemp)
    trap 'rm -f "$config" "$log"' EXIT
    title_points=$(awk -v s="$scale" 'BEGIN { printf "%d", 9 * s + 0.5 }')
    title_font="<name>sans</name><size>$title_points</size><weight>bold</weight>"
    cat >"$config" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <font place="ActiveWindow">$title_font</font>
    <font place="InactiveWindow">$title_font</font>
  </theme>
</openbox_config>
XML
    for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
    openbox --config-file "$config" 2>"$log" &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    status=0
    env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
        build/default/tests/ui/torumea_screenshots "$folder" $every || status=$?
    if ! kill "$wm" 2>/dev/null; then
        echo "the window manager had stopped:" >&2
        cat "$log" >&2
        status=1
    fi
    exit "$status"
fi

source scripts/setup.sh
install_missing "${build_packages[@]}" "${test_packages[@]}" "${screenshot_packages[@]}"
ensure_japanese_locale
cmake --preset default >/dev/null
cmake --build --preset default --target torumea_screenshots
mkdir -p "$folder"
# A display number of its own, away from those other X servers on the machine may take.
TORUMEA_INSIDE_XVFB=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 2400x1800x24 -dpi 96" \
    bash scripts/screenshots.sh "$folder" "$scale" $every
ls "$folder"/*.png
