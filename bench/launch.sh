#!/usr/bin/env bash
# Launch time and idle cost of the program on a private X display with a compositor:
#   launch_ms     process start to the "launched v" log line (median of 7 launches)
#   idle_rss_MB   resident memory after 3 s of idleness
#   idle_wakeups  context switches of the process during 5 idle seconds (0 means no timer runs)
# Usage: ./bench.sh launch   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/release/src/app/scrivio
[[ -x "$program" ]] || { echo "build the release preset first" >&2; exit 1; }

# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
trap xsession_stop EXIT
xsession_start

work=$(mktemp -d)
trap 'xsession_stop; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run QUELVIX_STDOUT=
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

launch_once() {
    local out=$work/out.$1 start now
    : > "$out"
    start=$(date +%s%N)
    "$program" > "$out" 2> /dev/null &
    for _ in $(seq 1 500); do
        if grep -q '^\[Quelvix\] launched v' "$out"; then
            now=$(date +%s%N)
            echo $(( (now - start) / 1000000 ))
            return
        fi
        sleep 0.005
    done
    echo "never launched" >&2
    exit 1
}

times=()
for i in 1 2 3 4 5 6 7; do
    times+=("$(launch_once "$i")")
    pid=$(pgrep -n -f "^$program" || true)
    if [[ $i -lt 7 ]]; then
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    fi
done
pid=$(pgrep -n -f "^$program")
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 4p)

sleep 3
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
switches() { awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$pid/status"; }
before=$(switches)
sleep 5
after=$(switches)
kill "$pid"; wait "$pid" 2> /dev/null || true

printf '%-14s %10s\n' metric value
printf '%-14s %10s   (all: %s)\n' launch_ms "$median" "${times[*]}"
printf '%-14s %10s\n' idle_rss_MB "$(awk -v kb="$rss_kb" 'BEGIN {printf "%.1f", kb / 1024}')"
printf '%-14s %10s\n' idle_wakeups "$((after - before))"
