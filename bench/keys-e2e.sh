#!/usr/bin/env bash
# The keystroke display, end to end: Scrivio (in "all" mode, so that both programs show every key) and
# screenkey one after the other on the same private X display with openbox and picom, each with its own
# defaults otherwise. Nothing else is on the display: screenkey's window would open under an
# override-redirect backdrop.
#   p50/p95   time from a key press (sent through XTEST) to the first change of the pixels where the
#             program shows the keys, over 120 presses (KEYS_E2E_PRESSES), each a different letter than
#             the one before, one at a time with the picture settled in between
#   cpu_*     percent of one core used by the program, the X server and picom while letters are typed at
#             10 a second for 10 s
#   ratio     scrivio divided by screenkey
# Each figure is the median of 3 rounds (KEYS_E2E_ROUNDS), each round starting both programs afresh.
# Usage: ./bench.sh keys-e2e   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIVIO_BENCH_BUILD:-build/release}
program=$build/src/app/scrivio
probe=$build/bench/key_probe
[[ -x "$program" && -x "$probe" ]] || { echo "build the release preset first" >&2; exit 1; }
command -v screenkey > /dev/null || { echo "screenkey is missing: run scripts/deps.sh" >&2; exit 1; }

readonly presses=${KEYS_E2E_PRESSES:-120} type_seconds=10 rate=10 rounds=${KEYS_E2E_ROUNDS:-3}
# Where both show the keys: the lower half of the 1920x1080 display.
readonly band_y=540 band_height=540 margin=200

work=$(mktemp -d)
# shellcheck source=bench/e2e-common.sh
source bench/e2e-common.sh
# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
running=""
stop() {
    [[ -n "$1" ]] || return 0
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
cleanup() {
    stop "$running"
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT

xsession_start
server=${XSESSION_PIDS[0]}
compositor=${XSESSION_PIDS[-1]}

# Types until the keys show, and prints the box to watch: where they showed, widened on both sides, as
# longer text takes more room.
box_of() {
    local try box x y w h
    for try in 1 2 3 4 5 6 7 8 9 10; do
        box=$("$probe" find "$band_y" "$band_height")
        read -r x y w h <<< "$box"
        if ((w > 0)); then
            x=$((x > margin ? x - margin : 0))
            w=$((w + 2 * margin))
            ((x + w <= 1920)) || w=$((1920 - x))
            echo "$x $y $w $h"
            return 0
        fi
        sleep 0.5
    done
    echo "$1 never showed a key" >&2
    return 1
}

start_scrivio() {
    local env_words home log=$work/scrivio.log
    env_words=$(private_env scrivio)
    home=$work/scrivio
    mkdir -p "$home/config/Scrivio"
    printf '[General]\nksMode=all\n' > "$home/config/Scrivio/Scrivio.conf"
    : > "$log"
    # shellcheck disable=SC2086
    env $env_words QUELVIX_STDOUT= "$program" > "$log" 2> "$work/scrivio.err" &
    running=$!
    wait_for_line "$log" '^\[Quelvix\] launched v'
    # shellcheck disable=SC2086
    env $env_words "$program" scrivio://keystrokes
    wait_for_line "$log" '^\[Quelvix\] action keystrokes'
    # The toast at the top goes before anything is measured.
    sleep 2
}

start_peer() {
    # shellcheck disable=SC2046
    env $(private_env screenkey) screenkey --no-systray > "$work/screenkey.log" 2>&1 &
    running=$!
    sleep 2
}

# Prints: p50 p95 cpu_program cpu_x cpu_compositor cpu_total
measure() {
    local box result p50 p95 samples cpu
    box=$(box_of "$1")
    sleep 3 # until what find typed has gone
    # shellcheck disable=SC2086
    result=$("$probe" latency $box "$presses")
    read -r p50 p95 samples _ <<< "$result"
    if ((samples == 0)); then
        echo "$1 showed nothing" >&2
        return 1
    fi
    sleep 3
    cpu=$(cpu_while "$running $server $compositor" "$probe" type "$type_seconds" "$rate")
    echo "$p50 $p95 $cpu"
}

ours_rounds=() theirs_rounds=()
for ((round = 1; round <= rounds; round++)); do
    start_scrivio
    ours_rounds+=("$(measure scrivio)")
    stop "$running"
    sleep 0.5
    start_peer
    theirs_rounds+=("$(measure screenkey)")
    stop "$running"
    running=""
    sleep 0.5
done
ours=$(median_of_rounds "${ours_rounds[@]}")
theirs=$(median_of_rounds "${theirs_rounds[@]}")

awk -v ours="$ours" -v theirs="$theirs" '
    function ratio(i) { return b[i] > 0 ? a[i] / b[i] : -1 }
    function verdict(ok) { return ok ? "met" : "missed" }
    BEGIN {
        n = split("p50_ms p95_ms cpu_prog_% cpu_X_% cpu_comp_% cpu_total_%", head)
        split(ours, a); split(theirs, b)
        printf "%-10s", "program"; for (i = 1; i <= n; i++) printf " %12s", head[i]; printf "\n"
        printf "%-10s", "scrivio"; for (i = 1; i <= n; i++) printf " %12s", a[i]; printf "\n"
        printf "%-10s", "screenkey"; for (i = 1; i <= n; i++) printf " %12s", b[i]; printf "\n"
        printf "%-10s", "ratio"
        for (i = 1; i <= n; i++) printf " %12s", (ratio(i) >= 0 ? sprintf("%.2f", ratio(i)) : "-")
        printf "\n"
        printf "targets: p95 ratio <= 1.0 (%s); cpu total ratio <= 1.0 (%s)\n",
            verdict(ratio(2) >= 0 && ratio(2) <= 1.0), verdict(ratio(6) >= 0 && ratio(6) <= 1.0)
    }'
