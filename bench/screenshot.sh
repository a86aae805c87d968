#!/usr/bin/env bash
# A screenshot to the clipboard, end to end: the time from starting `scrivio scrivio://screenshot`
# (which hands the URL to the running Scrivio and exits) to a PNG that another program can read from
# the clipboard, next to `flameshot full -c` timed the same way, on a private display with openbox and
# picom. Three desktops: flat (one colour), text (pages of text), noise (random pixels, the worst case
# for PNG). clipboard_probe owns the clipboard before each run, so only the new picture counts.
#   scrivio_ms / flameshot_ms   median of SCREENSHOT_ROUNDS runs each (default 5), taken in turns
#   ratio                       scrivio / flameshot
# Usage: ./bench.sh screenshot   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIVIO_BENCH_BUILD:-build/release}
program=$build/src/app/scrivio
probe=$build/bench/clipboard_probe
desktop=$build/bench/screenshot_desktop
[[ -x "$program" && -x "$probe" && -x "$desktop" ]] || { echo "build the release preset first" >&2; exit 1; }
command -v flameshot > /dev/null || { echo "flameshot is missing: run scripts/deps.sh" >&2; exit 1; }

readonly rounds=${SCREENSHOT_ROUNDS:-5}

# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT
xsession_start

# Private homes, so that neither program reads or writes the user's settings; flameshot gets a session
# bus of its own and no notifications or first-run help.
home=$work/home
mkdir -p "$home/config/flameshot" "$home/runtime"
chmod 700 "$home/runtime"
cat > "$home/config/flameshot/flameshot.ini" << 'INI'
[General]
showDesktopNotification=false
showStartupLaunchMessage=false
showHelp=false
disabledTrayIcon=true
INI
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")

QUELVIX_STDOUT= "$program" > "$work/scrivio.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 500); do
    grep -qs 'launched v' "$work/scrivio.log" && break
    sleep 0.01
done
grep -qs 'launched v' "$work/scrivio.log" || { echo "scrivio never launched" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
time_once() { "$probe" "$@" | awk '{print $1}'; }

printf '%-8s %12s %14s %8s %10s\n' desktop scrivio_ms flameshot_ms ratio png_KB
for kind in flat text noise; do
    "$desktop" "$kind" > "$work/desktop.out" 2>&1 &
    desktop_pid=$!
    pids+=("$desktop_pid")
    for _ in $(seq 1 500); do
        grep -qs shown "$work/desktop.out" && break
        sleep 0.01
    done
    sleep 0.5
    ours=() theirs=()
    # One run of each first, not counted: caches, fonts and the flameshot configuration settle.
    time_once "$program" scrivio://screenshot > /dev/null
    time_once flameshot full -c > /dev/null
    for ((round = 1; round <= rounds; round++)); do
        ours+=("$(time_once "$program" scrivio://screenshot)")
        theirs+=("$(time_once flameshot full -c)")
    done
    bytes=$("$probe" "$program" scrivio://screenshot | awk '{print $2}')
    a=$(median "${ours[@]}")
    b=$(median "${theirs[@]}")
    awk -v k="$kind" -v a="$a" -v b="$b" -v bytes="$bytes" \
        'BEGIN { printf "%-8s %12s %14s %8.2f %10.0f\n", k, a, b, (b > 0 ? a / b : -1), bytes / 1024 }'
    kill "$desktop_pid" 2> /dev/null || true
    wait "$desktop_pid" 2> /dev/null || true
done
