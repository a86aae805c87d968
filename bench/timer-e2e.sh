#!/usr/bin/env bash
# The presentation timer at rest on a private X display with openbox and picom:
#   wakeups/s   context switches of the program's main thread per second over 10 s: with the pill
#               running (its label changes every second), paused (only the ticker), and closed again
#   cpu_*       percent of one core used by the program, the X server and picom over 10 s with the pill
#               visible
# Each figure is the median of 3 rounds (TIMER_E2E_ROUNDS).
# Usage: ./bench.sh timer-e2e   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIVIO_BENCH_BUILD:-build/release}
program=$build/src/app/scrivio
[[ -x "$program" ]] || { echo "build the release preset first" >&2; exit 1; }

readonly window_seconds=10 rounds=${TIMER_E2E_ROUNDS:-3}

work=$(mktemp -d)
# shellcheck source=bench/e2e-common.sh
source bench/e2e-common.sh
# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
running=""
cleanup() {
    if [[ -n "$running" ]]; then
        kill "$running" 2> /dev/null || true
        wait "$running" 2> /dev/null || true
    fi
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT

xsession_start
server=${XSESSION_PIDS[0]}
compositor=${XSESSION_PIDS[-1]}

url() {
    # shellcheck disable=SC2046
    env $(private_env scrivio) "$program" "scrivio://$1"
}

wakeups() {
    local before after
    before=$(context_switches "$running")
    sleep "$window_seconds"
    after=$(context_switches "$running")
    awk -v d=$((after - before)) -v s="$window_seconds" 'BEGIN { printf "%.1f", d / s }'
}

rows=()
for ((round = 1; round <= rounds; round++)); do
    log=$work/scrivio.log
    : > "$log"
    # shellcheck disable=SC2046
    env $(private_env scrivio) QUELVIX_STDOUT= "$program" > "$log" 2> "$work/scrivio.err" &
    running=$!
    wait_for_line "$log" '^\[Quelvix\] launched v'
    url timer
    sleep 2.5 # the toast fades on timers of its own
    visible=$(wakeups)
    cpu=$(cpu_while "$running $server $compositor" sleep "$window_seconds")
    # A click in the middle of the pill pauses it: the ticker runs on, the label stands still.
    eval "$(xdotool search --onlyvisible --name '^Scrivio timer$' getwindowgeometry --shell)"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    sleep 0.5
    paused=$(wakeups)
    url timer
    sleep 2.5
    hidden=$(wakeups)
    rows+=("$visible $paused $hidden $cpu")
    kill "$running"
    wait "$running" 2> /dev/null || true
    running=""
done

median=$(median_of_rounds "${rows[@]}")
awk -v m="$median" 'BEGIN {
    split(m, v)
    printf "%-24s %s\n", "wakeups/s running", v[1]
    printf "%-24s %s\n", "wakeups/s paused", v[2]
    printf "%-24s %s\n", "wakeups/s hidden", v[3]
    printf "%-24s %s %s %s (total %s)\n", "cpu % prog X comp", v[4], v[5], v[6], v[7]
    printf "targets: 4 ticks a second while visible (paused: %s); none hidden (%s)\n",
        (v[2] <= 5 ? "met" : "missed"), (v[3] <= 1 ? "met" : "missed")
}'
