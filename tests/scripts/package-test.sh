#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it with dpkg into a scratch root and checks
# what a desktop finds there: the program answers --version without a display, the URL scheme's
# handler is the package's menu entry, the metainfo validates, the icons and the manual page are in
# place, and the dependencies came from dpkg-shlibdeps.
#   tests/scripts/package-test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(find "$work/out" -maxdepth 1 -name 'scrivio_*_amd64.deb' | head -1)
[[ -n "$deb" ]] || fail "no scrivio_VERSION_amd64.deb in $(ls "$work/out")"
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libxcb* ]] || fail "Depends lacks Qt or xcb: $depends"

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: > "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root -i "$deb" > "$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
prefix=$root/usr
for file in bin/scrivio libexec/scrivio/scrivio-app share/applications/scrivio.desktop \
    share/icons/hicolor/scalable/apps/scrivio.svg share/icons/hicolor/48x48/apps/scrivio.png \
    share/icons/hicolor/256x256/apps/scrivio.png share/metainfo/io.github.scrivio.Scrivio.metainfo.xml \
    share/man/man1/scrivio.1; do
    [[ -e "$prefix/$file" || -e "$prefix/$file.gz" ]] || fail "not installed: /usr/$file"
done

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/scrivio" --version) || fail "scrivio --version"
[[ "$version" == *Scrivio* || "$version" == *scrivio* ]] || fail "--version printed: $version"
echo "version: $version"

appstreamcli validate --no-net "$prefix/share/metainfo/io.github.scrivio.Scrivio.metainfo.xml" > /dev/null ||
    fail "metainfo does not validate"
desktop-file-validate "$prefix/share/applications/scrivio.desktop" || fail "menu entry does not validate"

# What a desktop session with only this package would answer.
update-desktop-database "$prefix/share/applications"
handler=$(env XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_CONFIG_DIRS="$work/config" XDG_CURRENT_DESKTOP= DE= xdg-mime query default x-scheme-handler/scrivio)
[[ "$handler" == scrivio.desktop ]] || fail "x-scheme-handler/scrivio is handled by '$handler'"
echo "handler: $handler"
echo "PASS"
