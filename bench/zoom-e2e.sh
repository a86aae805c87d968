#!/usr/bin/env bash
# The zoom, end to end: Scrivio's lens, Scrivio's full-screen zoom, kmag and xzoom one after the other
# on the same private X display (1920x1080, openbox, picom), each magnifying a window that
# zoom_probe shows under the pointer and changes.
#   p50/p95 ms   time from a change of the window's colour to the new colour in the magnified
#                picture (120 changes, 50-66 ms apart)
#   fps          distinct magnified pictures seen per second while the window changes every 1/120 s
#   cpu_*        percent of one core used by the program, the X server and picom over 5 s: while the
#                pointer moves at 60 Hz over the window (move), and with everything still (still)
# Each figure is the median of 3 rounds (ZOOM_E2E_ROUNDS).
# Usage: ./bench.sh zoom-e2e   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIVIO_BENCH_BUILD:-build/release}
program=$build/src/app/scrivio
probe=$build/bench/zoom_probe
mover=$build/bench/pointer_probe
[[ -x "$program" && -x "$probe" && -x "$mover" ]] || { echo "build the release preset first" >&2; exit 1; }
command -v kmag > /dev/null && command -v xzoom > /dev/null || { echo "kmag and xzoom are needed (scripts/deps.sh)" >&2; exit 1; }

readonly changes=120 fps_seconds=5 cpu_seconds=5 rounds=${ZOOM_E2E_ROUNDS:-3}
# The window magnified, the pointer over it, and the place inside the lens (or the full-screen
# picture) that shows the window: 60 pixels right of the pointer.
readonly src_x=100 src_y=200 src_w=500 src_h=500 pointer_x=350 pointer_y=450
readonly lens_watch_x=410 lens_watch_y=450

work=$(mktemp -d)
# shellcheck source=bench/e2e-common.sh
source bench/e2e-common.sh
# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
running="" source_window=""
stop() {
    [[ -n "$1" ]] || return 0
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
cleanup() {
    stop "$running"
    stop "$source_window"
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT

xsession_start
server=${XSESSION_PIDS[0]}
compositor=${XSESSION_PIDS[-1]}
xdotool mousemove "$pointer_x" "$pointer_y"

url() {
    # shellcheck disable=SC2046
    env $(private_env scrivio) "$program" "scrivio://$1"
}

start_scrivio() {
    local log=$work/scrivio.log
    : > "$log"
    # shellcheck disable=SC2046
    env $(private_env scrivio) QUELVIX_STDOUT= "$program" > "$log" 2> "$work/scrivio.err" &
    running=$!
    wait_for_line "$log" '^\[Quelvix\] launched v'
    url "$1"
    wait_for_line "$log" '^\[Quelvix\] toast: '
}

# The client area of the program's visible window that xdotool finds with these options (--name
# TITLE or --class CLASS): "x y width height". kmag is found by its class: its visible window is not
# found by its title.
window_of() {
    local id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible "$@" 2> /dev/null | tail -1 || true)
        if [[ -n "$id" ]]; then
            xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
            return 0
        fi
        sleep 0.1
    done
    echo "no window for $*" >&2
    return 1
}

# Prints: p50 p95 fps cpu_move(program X compositor total) cpu_still(program X compositor total)
measure() {
    local watch_x=$1 watch_y=$2 lat p50 p95 samples missed fps move still
    lat=$("$probe" latency "$src_x" "$src_y" "$src_w" "$src_h" "$watch_x" "$watch_y" "$changes")
    read -r p50 p95 samples missed <<< "$lat"
    if ((samples == 0)); then
        echo "nothing magnified at $watch_x,$watch_y" >&2
        return 1
    fi
    ((missed == 0)) || echo "missed $missed of $changes changes" >&2
    fps=$("$probe" fps "$src_x" "$src_y" "$src_w" "$src_h" "$watch_x" "$watch_y" "$fps_seconds")
    "$probe" source "$src_x" "$src_y" "$src_w" "$src_h" &
    source_window=$!
    sleep 1
    move=$(cpu_while "$running $server $compositor" "$mover" draw $((pointer_x - 100)) $((pointer_y - 100)) 200 200 \
        "$cpu_seconds" 60 hover)
    xdotool mousemove "$pointer_x" "$pointer_y"
    sleep 1
    still=$(cpu_while "$running $server $compositor" sleep "$cpu_seconds")
    stop "$source_window"
    source_window=""
    echo "$p50 $p95 $fps $move $still"
}

lens_rounds=() full_rounds=() kmag_rounds=() xzoom_rounds=()
for ((round = 1; round <= rounds; round++)); do
    xdotool mousemove "$pointer_x" "$pointer_y"
    start_scrivio zoom
    # The start toast fades first: it is ours but no part of the zoom.
    sleep 2
    lens_rounds+=("$(measure "$lens_watch_x" "$lens_watch_y")")
    stop "$running"

    xdotool mousemove "$pointer_x" "$pointer_y"
    start_scrivio zoomFullScreen
    sleep 2
    full_rounds+=("$(measure "$lens_watch_x" "$lens_watch_y")")
    stop "$running"

    # kmag follows the pointer at 1:2 in the middle of its window, and draws the pointer there: the
    # place watched is left of it.
    xdotool mousemove "$pointer_x" "$pointer_y"
    kmag > "$work/kmag.log" 2>&1 &
    running=$!
    read -r kx ky kw kh <<< "$(window_of --class kmag)"
    sleep 2
    kmag_rounds+=("$(measure $((kx + kw / 2 - 60)) $((ky + kh / 2 + 40)))")
    stop "$running"

    # xzoom magnifies a fixed square, here the one round the pointer, twice.
    xzoom -mag 2 -source 140x140+$((pointer_x - 70))+$((pointer_y - 70)) > "$work/xzoom.log" 2>&1 &
    running=$!
    read -r zx zy zw zh <<< "$(window_of --name 'xzoom x2')"
    sleep 1
    xzoom_rounds+=("$(measure $((zx + zw / 2 + 20)) $((zy + zh / 2)))")
    stop "$running"
    running=""
done
lens=$(median_of_rounds "${lens_rounds[@]}")
full=$(median_of_rounds "${full_rounds[@]}")
kmag=$(median_of_rounds "${kmag_rounds[@]}")
xzoom=$(median_of_rounds "${xzoom_rounds[@]}")

awk -v lens="$lens" -v full="$full" -v kmag="$kmag" -v xzoom="$xzoom" '
    function verdict(ok) { return ok ? "met" : "missed" }
    function row(name, values,    v, n, i) {
        n = split(values, v)
        printf "%-16s", name
        for (i = 1; i <= n; i++) printf " %9s", v[i]
        printf "\n"
    }
    BEGIN {
        printf "%-16s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "program", "p50_ms", "p95_ms", "fps",
            "mv_prog%", "mv_X%", "mv_comp%", "mv_tot%", "st_prog%", "st_X%", "st_comp%", "st_tot%"
        row("scrivio lens", lens); row("scrivio full", full); row("kmag", kmag); row("xzoom", xzoom)
        split(lens, l); split(full, f); split(kmag, k)
        printf "lens p95 / kmag p95: %.2f\n", (k[2] > 0 ? l[2] / k[2] : -1)
        printf "targets: lens p95 <= 34 ms (%s); lens >= 55 fps (%s); lens cpu while moving <= 15 %% (%s);\n",
            verdict(l[2] <= 34), verdict(l[3] >= 55), verdict(l[7] <= 15)
        printf "         full screen >= 30 fps (%s); still lens <= 1 %% (%s); still full screen <= 1 %% (%s)\n",
            verdict(f[3] >= 30), verdict(l[11] <= 1), verdict(f[11] <= 1)
    }'
