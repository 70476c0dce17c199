#!/usr/bin/env bash
# Makes SQLite's amalgamation (sqlite3.c, sqlite3.h) for the core's Windows build and prints
# the folder holding it. The source is Debian 12's sqlite3 3.40.1 (public domain), fetched once
# into build/sqlite-source and used only when its sha256 is the one below; the amalgamation is
# made from it with its own configure and make, which need tclsh (Debian's tcl) and a native
# C compiler. Nothing else is downloaded; a second run finds everything made.
set -euo pipefail
cd "$(dirname "$0")/.."

version=3.40.1
archive=sqlite3_${version}.orig.tar.xz
url=http://deb.debian.org/debian/pool/main/s/sqlite3/$archive
sha256=aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655
cache=$PWD/build/sqlite-source
tree=$cache/sqlite3-$version

has_sha256() { echo "$sha256  $1" | sha256sum --check --status 2>/dev/null; }

if [ ! -f "$tree/sqlite3.c" ] || [ ! -f "$tree/sqlite3.h" ]; then
    mkdir -p "$cache"
    if ! has_sha256 "$cache/$archive"; then
        echo "Fetching $url" >&2
        curl --fail --silent --show-error --location --retry 3 -o "$cache/$archive.part" "$url"
        if ! has_sha256 "$cache/$archive.part"; then
            rm -f "$cache/$archive.part"
            echo "error: $archive is not the expected file (sha256 differs): refused" >&2
            exit 1
        fi
        mv "$cache/$archive.part" "$cache/$archive"
    fi
    # Made in a folder of its own and named only when whole, so a broken run is made again.
    rm -rf "$tree" "$tree.part"
    mkdir -p "$tree.part"
    tar -xJf "$cache/$archive" -C "$tree.part" --strip-components=1
    echo "Making SQLite's amalgamation in $tree" >&2
    if ! (cd "$tree.part" && ./configure --disable-tcl && make sqlite3.c) >"$cache/make.log" 2>&1; then
        tail -n 30 "$cache/make.log" >&2
        echo "error: SQLite's amalgamation was not made (all of it in $cache/make.log)" >&2
        exit 1
    fi
    mv "$tree.part" "$tree"
fi
echo "$tree"
