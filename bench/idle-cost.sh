#!/usr/bin/env bash
# What Scrivio idle in the tray costs the X server: the server's CPU while a client repaints a
# 1600x900 window at 60 Hz (busy_window, as a video or a game would), on a private display without a
# compositor, first without Scrivio, then with Scrivio started and left alone.
#   x_alone_%     percent of one core the X server used for the client alone
#   x_idle_%      the same with Scrivio running idle
#   ratio         x_idle / x_alone; the target is at most 1.1
# Each phase measures MEASURE_SECONDS (default 10) after 2 s of settling; each figure is the median of
# IDLE_COST_ROUNDS rounds (default 3).
# Usage: ./bench.sh idle-cost   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIVIO_BENCH_BUILD:-build/release}
program=$build/src/app/scrivio
busy=$build/bench/busy_window
[[ -x "$program" && -x "$busy" ]] || { echo "build the release preset first" >&2; exit 1; }

readonly measure_seconds=${MEASURE_SECONDS:-10} rounds=${IDLE_COST_ROUNDS:-3}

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
xsession_start --no-compositor
server=${XSESSION_PIDS[0]}

# utime + stime in clock ticks; the fields after the command name, which may hold spaces.
cpu_ticks() {
    local stat
    stat=$(< "/proc/$1/stat")
    stat=${stat##*) }
    awk '{print $12 + $13}' <<< "$stat"
}
hz=$(getconf CLK_TCK)

# Percent of one core the X server uses over the measuring time.
server_cpu() {
    local before after start end
    before=$(cpu_ticks "$server")
    start=$(date +%s%N)
    sleep "$measure_seconds"
    end=$(date +%s%N)
    after=$(cpu_ticks "$server")
    awk -v t=$((after - before)) -v ns=$((end - start)) -v hz="$hz" 'BEGIN { printf "%.2f\n", t / hz / (ns / 1e9) * 100 }'
}

start_scrivio() {
    local home=$work/home
    rm -rf "$home"
    mkdir -p "$home/config" "$home/runtime"
    chmod 700 "$home/runtime"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime QUELVIX_STDOUT= \
        "$program" > "$work/scrivio.log" 2>&1 &
    scrivio=$!
    pids+=("$scrivio")
    for _ in $(seq 1 500); do
        grep -qs 'launched v' "$work/scrivio.log" && return 0
        sleep 0.01
    done
    echo "scrivio never launched" >&2
    return 1
}

stop() {
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}

"$busy" 1600 900 60 0 &
busy_pid=$!
pids+=("$busy_pid")

alone=() idle=()
for ((round = 1; round <= rounds; round++)); do
    sleep 2
    alone+=("$(server_cpu)")
    start_scrivio
    sleep 2
    idle+=("$(server_cpu)")
    stop "$scrivio"
done
stop "$busy_pid"

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
a=$(median "${alone[@]}")
i=$(median "${idle[@]}")
awk -v a="$a" -v i="$i" -v all_a="${alone[*]}" -v all_i="${idle[*]}" 'BEGIN {
    r = a > 0 ? i / a : -1
    printf "%-10s %10s   (rounds: %s)\n", "x_alone_%", a, all_a
    printf "%-10s %10s   (rounds: %s)\n", "x_idle_%", i, all_i
    printf "%-10s %10.2f\n", "ratio", r
    printf "target: ratio <= 1.1 (%s)\n", (r >= 0 && r <= 1.1) ? "met" : "missed"
}'
