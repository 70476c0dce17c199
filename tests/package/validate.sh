#!/usr/bin/env bash
# Checks a desktop entry, an AppStream metainfo file or a manual page with the tool a
# distribution checks it with; fails on any error or warning.
#   validate.sh desktop|metainfo|manual FILE
set -euo pipefail
kind=$1 file=$2

case "$kind" in
desktop)
    # Errors, warnings and hints all go to standard output; a clean entry prints nothing.
    report=$(desktop-file-validate "$file" 2>&1) || { echo "$report"; exit 1; }
    if [ -n "$report" ]; then echo "$report"; exit 1; fi
    ;;
metainfo)
    # Fails on errors and on warnings; notes of lesser weight are shown, not counted.
    appstreamcli validate --no-net --explain "$file"
    ;;
manual)
    # As Debian's own check reads a manual page: every complaint of man or groff counts.
    report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null) || { echo "$report"; exit 1; }
    if [ -n "$report" ]; then echo "$report"; exit 1; fi
    ;;
*)
    echo "usage: $0 desktop|metainfo|manual FILE" >&2
    exit 2
    ;;
esac
