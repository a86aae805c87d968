#!/usr/bin/env bash
# Launch time, hand-over time and idle cost of the program on a private X display with a compositor:
#   launch_ms     process start to the "launched v" log line (median of 7 launches)
#   handover_ms   start to exit of a second launch that hands a URL to the running one (median of 15)
#   idle_rss_MB   resident memory after 3 s of idleness
#   idle_wakeups  context switches of the process during 5 idle seconds (0 means no timer runs)
# Usage: ./bench.sh launch [PROGRAM]   (bench.sh builds the release preset first; PROGRAM defaults to
# its scrivio)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/src/app/scrivio}
[[ -x "$program" ]] || { echo "build the release preset first" >&2; exit 1; }

# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
work=$(mktemp -d)
pid=""
# Only the process this script started is ever signalled: others may run the same program.
cleanup() {
    if [[ -n "$pid" ]]; then
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    fi
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT
xsession_start

export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run QUELVIX_STDOUT=
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# Starts the program in the background and leaves its PID in $pid and the milliseconds until it
# logged its launch in $launched_ms. Not run in $(...): $pid must stay in this shell.
launch_once() {
    local out=$work/out.$1 start now
    : > "$out"
    start=$(date +%s%N)
    "$program" > "$out" 2> /dev/null &
    pid=$!
    for _ in $(seq 1 500); do
        if grep -q '^\[Quelvix\] launched v' "$out"; then
            now=$(date +%s%N)
            launched_ms=$(((now - start) / 1000000))
            return
        fi
        sleep 0.005
    done
    echo "never launched" >&2
    exit 1
}

stop_launched() {
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
}

times=()
for i in 1 2 3 4 5 6 7; do
    launch_once "$i"
    times+=("$launched_ms")
    if [[ $i -lt 7 ]]; then
        stop_launched
    fi
done

# The running instance only logs an action it does not know.
handovers=()
for i in $(seq 1 15); do
    start=$(date +%s%N)
    "$program" "scrivio://launch-bench-$i" > /dev/null 2>&1
    now=$(date +%s%N)
    handovers+=($(((now - start) / 1000000)))
done
for _ in $(seq 1 200); do
    grep -q 'unknown url action: launch-bench-15' "$work/out.7" && break
    sleep 0.01
done
grep -q 'unknown url action: launch-bench-15' "$work/out.7" || { echo "the hand-over never arrived" >&2; exit 1; }

sleep 3
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
switches() { awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$pid/status"; }
before=$(switches)
sleep 5
after=$(switches)
stop_launched

printf '%-14s %10s\n' metric value
printf '%-14s %10s   (all: %s)\n' launch_ms "$(median "${times[@]}")" "${times[*]}"
printf '%-14s %10s   (all: %s)\n' handover_ms "$(median "${handovers[@]}")" "${handovers[*]}"
printf '%-14s %10s\n' idle_rss_MB "$(awk -v kb="$rss_kb" 'BEGIN {printf "%.1f", kb / 1024}')"
printf '%-14s %10s\n' idle_wakeups "$((after - before))"
