#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it with dpkg into a scratch root and checks
# what a desktop finds there: the program answers --version without a display, the URL scheme's
# handler is the package's menu entry, the metainfo validates, the icons and the manual page are in
# place, and the dependencies came from dpkg-shlibdeps.
#
# With --clean-root it installs the package instead into a fresh Debian 12 root made by debootstrap,
# with apt resolving its dependencies from the mirror this machine uses, and checks in a chroot that
# the program answers --version, --help and a misused word, and that the URL scheme's handler is the
# package's menu entry. It needs root and the mirror; without either it is skipped (exit 77). The
# packages it downloads are kept in BUILD_DIR/clean-root-cache for the next run.
#   tests/scripts/package-test.sh BUILD_DIR [--clean-root]
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# What the installed program printed for --version, and what xdg-mime named as the URL handler.
expect_version() {
    [[ "$1" == *Scrivio* ]] || fail "--version printed: $1"
    echo "version: $1"
}
expect_handler() {
    [[ "$1" == scrivio.desktop ]] || fail "x-scheme-handler/scrivio is handled by '$1'"
    echo "handler: $1"
}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(find "$work/out" -maxdepth 1 -name 'scrivio_*_amd64.deb' | head -1)
[[ -n "$deb" ]] || fail "no scrivio_VERSION_amd64.deb in $(ls "$work/out")"
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libxcb* ]] || fail "Depends lacks Qt or xcb: $depends"

if [[ "${2:-}" == --clean-root ]]; then
    ((EUID == 0)) || { echo "SKIP: a chroot needs root"; exit 77; }
    command -v debootstrap > /dev/null || fail "debootstrap is missing (scripts/deps.sh)"
    mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2> /dev/null | head -1)
    mirror=${mirror:-http://deb.debian.org/debian}
    curl -fsI --max-time 20 "$mirror/dists/bookworm/Release" > /dev/null ||
        { echo "SKIP: the mirror $mirror cannot be reached"; exit 77; }
    cache=$build/clean-root-cache
    mkdir -p "$cache/debootstrap" "$cache/apt"
    root=$work/bookworm
    # The chroot's files belong to root and some are read-only: the scratch folder goes with rm -rf
    # as root, which the trap already does.
    debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$root" "$mirror" \
        > "$work/debootstrap.log" 2>&1 || { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
    cp "$deb" "$root/tmp/"
    cp -n "$cache/apt/"*.deb "$root/var/cache/apt/archives/" 2> /dev/null || true
    in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
    { in_root apt-get update && in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y \
        --no-install-recommends "/tmp/$(basename "$deb")" xdg-utils; } > "$work/apt.log" 2>&1 ||
        { tail -n 20 "$work/apt.log" >&2; fail "apt-get install in the clean root"; }
    cp -n "$root/var/cache/apt/archives/"*.deb "$cache/apt/" 2> /dev/null || true
    # shellcheck disable=SC2016 # dpkg-query expands the format itself
    echo "clean root: $(in_root dpkg-query -W -f '${binary:Package}\n' | wc -l) packages, $(du -sm "$root" | cut -f1) MB"

    version=$(in_root scrivio --version) || fail "scrivio --version in the clean root"
    expect_version "$version"
    in_root scrivio --help | grep -q annotate || fail "--help lists no actions"
    status=0
    in_root scrivio no-such-action > /dev/null 2>&1 || status=$?
    ((status == 2)) || fail "a misused word exits $status, not 2"
    handler=$(in_root xdg-mime query default x-scheme-handler/scrivio)
    expect_handler "$handler"
    echo "PASS"
    exit 0
fi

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
expect_version "$version"

appstreamcli validate --no-net "$prefix/share/metainfo/io.github.scrivio.Scrivio.metainfo.xml" > /dev/null ||
    fail "metainfo does not validate"
desktop-file-validate "$prefix/share/applications/scrivio.desktop" || fail "menu entry does not validate"

# What a desktop session with only this package would answer.
update-desktop-database "$prefix/share/applications"
handler=$(env XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    XDG_CONFIG_DIRS="$work/config" XDG_CURRENT_DESKTOP= DE= xdg-mime query default x-scheme-handler/scrivio)
expect_handler "$handler"
echo "PASS"
