#!/usr/bin/env bash
# The pointer highlight, end to end: Scrivio and highlight-pointer (built from ../shared/peers into a
# scratch folder) one after the other on the same private X display with openbox and picom, both
# showing a 60-pixel highlight on a grey desktop.
#   p50/p95 iso   time from a pointer move (through XTEST) to the highlight at the new place on the
#                 screen, for single moves 30 ms apart (240 samples)
#   p95 stream    the same while the pointer moves every 8.3 ms (120 Hz, 240 samples)
#   cpu_*         percent of one core used by the program, the X server and picom while the pointer
#                 moves at 120 events a second for 5 s: with the highlight, and with Scrivio's spotlight
#   wakeups/s     context switches of the program per second over 5 s with the pointer at rest
# Each figure is the median of 3 rounds (CURSOR_E2E_ROUNDS).
# Usage: ./bench.sh cursor-e2e   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIVIO_BENCH_BUILD:-build/release}
program=$build/src/app/scrivio
probe=$build/bench/pointer_probe
peer_source=${HIGHLIGHT_POINTER_SOURCE:-../shared/peers/highlight-pointer}
[[ -x "$program" && -x "$probe" ]] || { echo "build the release preset first" >&2; exit 1; }
[[ -f "$peer_source/highlight-pointer.c" ]] || { echo "no highlight-pointer source in $peer_source" >&2; exit 1; }

readonly grey=808080 samples=240 move_seconds=5 rate=120 rest_seconds=5 rounds=${CURSOR_E2E_ROUNDS:-3}

work=$(mktemp -d)
# shellcheck source=bench/e2e-common.sh
source bench/e2e-common.sh
# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
running="" backdrop=""
stop() {
    [[ -n "$1" ]] || return 0
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}
cleanup() {
    stop "$running"
    stop "$backdrop"
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT

peer=$work/highlight-pointer
cc -O2 "$peer_source/highlight-pointer.c" -o "$peer" -lX11 -lXext -lXfixes -lXi

xsession_start
server=${XSESSION_PIDS[0]}
compositor=${XSESSION_PIDS[-1]}
"$probe" backdrop "$grey" &
backdrop=$!
sleep 0.5

# Moves until one shows: the program follows the pointer.
wait_until_following() {
    local try result
    for try in 1 2 3 4 5 6 7 8; do
        result=$("$probe" hover isolated 100 $((100 + 100 * try)) 3 "$grey" 120)
        if (($(awk '{print $3}' <<< "$result") > 0)); then
            return 0
        fi
        sleep 0.3
    done
    echo "$1 never showed a highlight" >&2
    return 1
}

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
    url highlight
    wait_until_following scrivio
}

start_peer() {
    "$peer" -r 30 > "$work/peer.log" 2>&1 &
    running=$!
    wait_until_following highlight-pointer
}

# Prints: p50_iso p95_iso p95_stream cpu_program cpu_x cpu_compositor cpu_total wakeups_per_s
measure() {
    local iso stream iso50 iso95 iso_n stream95 stream_n cpu before after
    iso=$("$probe" hover isolated 100 300 "$samples" "$grey" 120)
    stream=$("$probe" hover stream 100 500 "$samples" "$grey" 120)
    read -r iso50 iso95 iso_n _ <<< "$iso"
    read -r _ stream95 stream_n _ <<< "$stream"
    if ((iso_n == 0 || stream_n == 0)); then
        echo "$1 showed nothing" >&2
        return 1
    fi
    cpu=$(cpu_while "$running $server $compositor" "$probe" draw 400 400 900 400 "$move_seconds" "$rate" hover)
    sleep 0.5
    before=$(context_switches "$running")
    sleep "$rest_seconds"
    after=$(context_switches "$running")
    echo "$iso50 $iso95 $stream95 $cpu $(awk -v d=$((after - before)) -v s="$rest_seconds" 'BEGIN { printf "%.1f", d / s }')"
}

ours_rounds=() spot_rounds=() theirs_rounds=()
for ((round = 1; round <= rounds; round++)); do
    start_scrivio
    ours_rounds+=("$(measure scrivio)")
    url highlight
    url spotlight
    sleep 2
    spot_rounds+=("$(cpu_while "$running $server $compositor" "$probe" draw 400 400 900 400 "$move_seconds" "$rate" hover)")
    stop "$running"
    sleep 0.5
    start_peer
    theirs_rounds+=("$(measure highlight-pointer)")
    stop "$running"
    running=""
    sleep 0.5
done
ours=$(median_of_rounds "${ours_rounds[@]}")
spot=$(median_of_rounds "${spot_rounds[@]}")
theirs=$(median_of_rounds "${theirs_rounds[@]}")

awk -v ours="$ours" -v theirs="$theirs" -v spot="$spot" '
    function ratio(i) { return b[i] > 0 ? a[i] / b[i] : -1 }
    function verdict(ok) { return ok ? "met" : "missed" }
    BEGIN {
        n = split("p50_iso_ms p95_iso_ms p95_stream_ms cpu_prog_% cpu_X_% cpu_comp_% cpu_total_% wakeups/s", head)
        split(ours, a); split(theirs, b); split(spot, s)
        printf "%-19s", "program"; for (i = 1; i <= n; i++) printf " %13s", head[i]; printf "\n"
        printf "%-19s", "scrivio highlight"; for (i = 1; i <= n; i++) printf " %13s", a[i]; printf "\n"
        printf "%-19s", "scrivio spotlight"; for (i = 1; i <= 3; i++) printf " %13s", "-"
        for (i = 1; i <= 4; i++) printf " %13s", s[i]; printf " %13s\n", "-"
        printf "%-19s", "highlight-pointer"; for (i = 1; i <= n; i++) printf " %13s", b[i]; printf "\n"
        printf "%-19s", "ratio"
        for (i = 1; i <= n; i++) printf " %13s", (ratio(i) >= 0 ? sprintf("%.2f", ratio(i)) : "-")
        printf "\n"
        printf "targets: isolated p95 ratio <= 1.5 (%s); stream p95 <= peer + 8.3 ms (%s); cpu total ratio <= 1.5 (%s);\n",
            verdict(ratio(2) >= 0 && ratio(2) <= 1.5), verdict(a[3] <= b[3] + 8.3), verdict(ratio(7) >= 0 && ratio(7) <= 1.5)
        printf "         spotlight cpu total <= 3x the peer (%s); at rest <= 2 wake-ups/s (%s)\n",
            verdict(b[7] > 0 && s[4] <= 3 * b[7]), verdict(a[8] <= 2)
    }'
