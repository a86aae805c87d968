#!/usr/bin/env bash
# Runs every fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz preset),
# each on a fresh copy of its seed corpus in fuzz/corpus/NAME, and prints per target the executions,
# executions per second and the result. A finding leaves its input in build/fuzz/findings/.
#
#   ./bench.sh fuzz [SECONDS]          each target for SECONDS (default 60)
#   ./bench.sh fuzz --runs N           the canvas target for N executions
#   ./bench.sh fuzz --events N         the canvas target, in rounds of executions, until it has
#                                      decoded at least N canvas events
#
# preset: fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j"$(nproc)" > /dev/null

bin=build/fuzz/fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=(canvas url instance_message settings hotkey_json)

# run NAME LOG [LIBFUZZER OPTIONS...]: one run of a target on a copy of its seed corpus.
run() {
    local name=$1 log=$2
    shift 2
    local corpus=$work/corpus-$name
    if [[ ! -d "$corpus" ]]; then
        mkdir -p "$corpus"
        cp fuzz/corpus/"$name"/* "$corpus"/
    fi
    # QSettings keeps what it read of every settings file for the life of the process, so each input
    # of the settings targets looks like a leak and would cost a full leak scan: those are checked
    # for leaks at exit only.
    local leaks=1
    [[ $name == settings || $name == hotkey_json ]] && leaks=0
    # The program's log would fill the terminal: the targets' own output is closed, and their
    # findings and counts reach it through a copy of standard error.
    "$bin/fuzz_$name" -detect_leaks=$leaks -close_fd_mask=3 -print_final_stats=1 -timeout=30 -rss_limit_mb=4096 \
        -artifact_prefix="$findings/$name-" "$@" "$corpus" > "$log" 2>&1
}

final_stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

case "${1:-}" in
--runs | --events)
    mode=$1
    wanted=${2:?"$mode needs a number"}
    log=$work/canvas.log
    total=0
    rounds=0
    start=$SECONDS
    while :; do
        runs=$wanted
        [[ $mode == --events ]] && runs=2000
        if ! run canvas "$log" -runs="$runs"; then
            cat "$log" >&2
            echo "canvas: FINDING after $total events (input in $findings/)" >&2
            exit 1
        fi
        events=$(sed -n 's/^canvas events: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
        total=$((total + ${events:-0}))
        rounds=$((rounds + 1))
        echo "canvas: round $rounds, $total events, $((SECONDS - start)) s" >&2
        [[ $mode == --runs ]] && break
        ((total < wanted)) || break
    done
    elapsed=$((SECONDS - start))
    printf 'canvas: %d events in %d round(s), %d s (%d events/s), no finding\n' \
        "$total" "$rounds" "$elapsed" $((total / (elapsed > 0 ? elapsed : 1)))
    exit 0
    ;;
esac

seconds=${1:-60}
status=0
printf '%-18s %12s %10s  %s\n' target executions exec/s result
for name in "${targets[@]}"; do
    log=$work/$name.log
    if run "$name" "$log" -max_total_time="$seconds"; then
        result=ok
    else
        result="FINDING (input in $findings/, log in $findings/$name.log)"
        cp "$log" "$findings/$name.log"
        status=1
    fi
    extra=$(sed -n 's/^canvas events: \([0-9]*\).*/ (\1 canvas events)/p' "$log" | tail -n 1)
    printf '%-18s %12s %10s  %s%s\n' "$name" "$(final_stat number_of_executed_units "$log")" \
        "$(final_stat average_exec_per_sec "$log")" "$result" "$extra"
done
exit "$status"
