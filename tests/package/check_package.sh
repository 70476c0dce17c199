#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, as scripts/package.sh does, and
# checks what it holds, what it needs and that its program runs.
#   check_package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
work="$build/package-check"
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "built $deb"

# Exactly these files, nothing else.
expected=$(sort <<EOF_FILES
./usr/bin/torumea
./usr/lib/torumea/torumea_statement.so
./usr/share/applications/$id.desktop
./usr/share/doc/torumea/copyright
./usr/share/doc/torumea/manual/buy.png
./usr/share/doc/torumea/manual/fee.png
./usr/share/doc/torumea/manual/holdings.png
./usr/share/doc/torumea/manual/in_out.png
./usr/share/doc/torumea/manual/index.html
./usr/share/doc/torumea/manual/main.png
./usr/share/doc/torumea/manual/sell.png
./usr/share/doc/torumea/manual/sell_holding.png
./usr/share/doc/torumea/manual/style.css
./usr/share/doc/torumea/manual/tax.png
./usr/share/icons/hicolor/scalable/apps/torumea.svg
./usr/share/man/man1/torumea.1.gz
./usr/share/metainfo/$id.metainfo.xml
EOF_FILES
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$files" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$files") || true
    fail "the package's files differ from the expected ones (< expected, > found)"
fi
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/torumea" && $1 != "-rwxr-xr-x" { exit 1 }' ||
    fail "/usr/bin/torumea is not mode 755"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = torumea ] || fail "Package: $(field Package)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# The libraries the program links, found by dpkg-shlibdeps with their versions, and what it
# needs beyond them.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libsqlite3-0 \
    libqt6charts6 libqt6printsupport6 \
    fonts-ipafont-gothic qt6-translations-l10n; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done
grep -Eq "(^|, )libqt6widgets6 \\(>= [0-9]" <<<"$depends" || fail "Depends names no Qt version"

root="$work/root"
dpkg-deb -x "$deb" "$root"
version=$(field Version)
[ "$("$root/usr/bin/torumea" --version)" = "torumea $version" ] ||
    fail "the packaged program does not report version $version"
gzip -t "$root/usr/share/man/man1/torumea.1.gz" || fail "manual page is not gzip"
grep -q '^License: GPL-3.0-or-later$' "$root/usr/share/doc/torumea/copyright" ||
    fail "copyright names no licence"
grep -q '/usr/share/common-licenses/GPL-3' "$root/usr/share/doc/torumea/copyright" ||
    fail "copyright does not point to the licence text"
# The manual where the program looks for it, beside itself.
grep -q '<title>トルメア 操作説明書</title>' "$root/usr/bin/../share/doc/torumea/manual/index.html" ||
    fail "the manual is not installed beside the program"
# The statement window's module where the program looks for it, and every one of our symbols it
# uses exported by the program it is loaded into.
module="$root/usr/bin/../lib/torumea/torumea_statement.so"
[ -f "$module" ] || fail "the statement's module is not installed beside the program"
missing=$(comm -23 <(nm -D --undefined-only "$module" | awk '$2 ~ /7torumea/ { print $2 }' | sort -u) \
    <(nm -D --defined-only "$root/usr/bin/torumea" | awk '{ print $3 }' | sort -u))
[ -z "$missing" ] || fail "the program does not export what its statement module uses: $missing"
echo "ok"
