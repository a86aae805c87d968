#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and run Scrivio.
# Does nothing (and asks no mirror) when every package is already installed.
set -euo pipefail

PACKAGES=(
    # toolchain
    cmake ninja-build g++ pkg-config clang-format
    # the fuzz preset: clang and its runtime libraries (libFuzzer, the sanitizers)
    clang-14 libclang-rt-14-dev
    # test and benchmark frameworks
    libgtest-dev libgmock-dev libbenchmark-dev
    # Qt and the X11 libraries used by the platform layer
    qt6-base-dev qt6-svg-dev libgl-dev
    libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xinput-dev libxcb-shm0-dev
    libxcb-shape0-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-record0-dev
    libxcb-xkb-dev libxcb-keysyms1-dev libxcb-image0-dev libxcb-composite0-dev
    libxcb-render0-dev libxcb-damage0-dev libxkbcommon-dev libxkbcommon-x11-dev
    libxi-dev libxtst-dev libxext-dev libxfixes-dev libspng-dev libcanberra-dev
    # the end-to-end benchmarks: XTEST from their probes, and the programs they compare with
    libxcb-xtest0-dev gromit-mpx screenkey
    # the screenshot benchmark: the program it compares with
    flameshot
    # the zoom benchmark: the magnifiers it compares with
    kmag xzoom
    # the soak run: the X resources of a client
    xrestop
    # private X sessions for the self-check and the end-to-end tests
    xvfb xauth tigervnc-standalone-server x11-utils x11-xserver-utils x11-xkb-utils
    openbox picom trayer xdotool xclip imagemagick xdg-utils dbus-x11
    # the keystroke tests type into a terminal
    xterm
    desktop-file-utils
    # the Debian package and its check
    dpkg-dev appstream debootstrap curl
    # fonts and the icon theme the symbols come from
    fonts-dejavu-core fonts-dejavu-extra fonts-noto-core fonts-comfortaa breeze-icon-theme
)

# One dpkg-query call for all packages; unknown names are simply absent.
declare -A installed=()
while read -r name status; do
    if [[ "$status" == "install ok installed" ]]; then
        installed[$name]=1
    fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for pkg in "${PACKAGES[@]}"; do
    [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "deps: installing ${#missing[@]} missing package(s): ${missing[*]}" >&2

sudo_cmd=()
if ((EUID != 0)); then
    if command -v sudo >/dev/null 2>&1; then
        sudo_cmd=(sudo)
    else
        echo "deps: not root and sudo is not available; install these packages first:" >&2
        echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
fi

"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
