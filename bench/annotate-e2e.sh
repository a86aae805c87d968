#!/usr/bin/env bash
# Drawing on the screen, end to end: Scrivio and gromit-mpx one after the other on the same private X
# display with openbox and picom, both with an opaque 4-pixel pen of the same colour.
#   p50/p95 iso   time from a pointer move (button down, sent through XTEST) to the stroke's colour at
#                 the new position on the screen, for single moves 30 ms apart (240 samples)
#   p95 stream    the same while the pointer moves every 8.3 ms (120 Hz, 240 samples)
#   p95 save      Scrivio only: the same stream, with Ctrl+S typed halfway (a screenshot is saved
#                 while the pointer keeps moving); compare with p95 stream
#   cpu_*         percent of one core used by the program, the X server and picom while drawing one
#                 scribble for 5 s at 120 moves a second
#   ratio         scrivio divided by gromit-mpx
# Each figure is the median of 3 rounds (ANNOTATE_E2E_ROUNDS), each round starting both programs afresh.
# Usage: ./bench.sh annotate-e2e   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SCRIVIO_BENCH_BUILD:-build/release}
program=$build/src/app/scrivio
probe=$build/bench/pointer_probe
[[ -x "$program" && -x "$probe" ]] || { echo "build the release preset first" >&2; exit 1; }
command -v gromit-mpx > /dev/null || { echo "gromit-mpx is missing: run scripts/deps.sh" >&2; exit 1; }

readonly pen=FF3B30 samples=240 draw_seconds=5 rate=120 rounds=${ANNOTATE_E2E_ROUNDS:-3}

# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
work=$(mktemp -d)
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

# utime + stime in clock ticks; the fields after the command name, which may hold spaces.
cpu_ticks() {
    local stat
    stat=$(< "/proc/$1/stat")
    stat=${stat##*) }
    awk '{print $12 + $13}' <<< "$stat"
}
hz=$(getconf CLK_TCK)

# Private home and XDG folders, so neither program reads or writes the user's settings.
private_env() {
    local home=$work/$1
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    echo "HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache" \
        "XDG_RUNTIME_DIR=$home/runtime"
}

wait_for_line() {
    local file=$1 pattern=$2
    for _ in $(seq 1 500); do
        grep -qs "$pattern" "$file" && return 0
        sleep 0.01
    done
    echo "never logged '$pattern'" >&2
    return 1
}

# Short strokes low on the screen until one shows: the program has its pen and the pointer. ACTION runs
# before each try.
wait_until_drawing() {
    local name=$1 action=$2 try result
    for try in 1 2 3 4 5 6 7 8; do
        $action
        result=$("$probe" latency isolated $((100 + 200 * try)) 1000 3 "$pen")
        if (($(awk '{print $3}' <<< "$result") > 0)); then
            return 0
        fi
    done
    echo "$name never drew" >&2
    return 1
}

start_scrivio() {
    local log=$work/scrivio.log
    : > "$log"
    # shellcheck disable=SC2046
    env $(private_env scrivio) QUELVIX_STDOUT= "$program" > "$log" 2> "$work/scrivio.err" &
    running=$!
    wait_for_line "$log" '^\[Quelvix\] launched v'
    xdotool key ctrl+alt+a
    wait_for_line "$log" 'action annotate'
    sleep 0.6
    wait_until_drawing scrivio pick_pen
}

pick_pen() {
    xdotool key p
    sleep 0.3
}

start_gromit() {
    local env
    env=$(private_env gromit)
    mkdir -p "$work/gromit/config"
    cat > "$work/gromit/config/gromit-mpx.cfg" <<EOF
"probe Pen" = PEN (size=4 color="#$pen");
"default" = "probe Pen";
EOF
    # shellcheck disable=SC2086
    env $env gromit-mpx --key none --undo-key none --active > "$work/gromit.log" 2>&1 &
    running=$!
    wait_for_line "$work/gromit.log" 'enabled devices'
    wait_until_drawing gromit-mpx settle
}

settle() {
    sleep 0.3
}

stop_running() {
    kill "$running" 2> /dev/null || true
    wait "$running" 2> /dev/null || true
    running=""
    sleep 0.5
}

# Prints: p50_iso p95_iso p95_stream p95_save cpu_program cpu_x cpu_compositor cpu_total (p95_save is 0
# unless SAVE is given)
measure() {
    local isolated stream saving before after start end iso50 iso95 iso_n iso_missed stream95 stream_n stream_missed
    local save95=0 save_n save_missed
    isolated=$("$probe" latency isolated 100 200 "$samples" "$pen")
    stream=$("$probe" latency stream 100 260 "$samples" "$pen")
    read -r iso50 iso95 iso_n iso_missed <<< "$isolated"
    read -r _ stream95 stream_n stream_missed <<< "$stream"
    if [[ "${2:-}" == save ]]; then
        saving=$("$probe" latency stream-save 100 320 "$samples" "$pen")
        read -r _ save95 save_n save_missed <<< "$saving"
        if ((save_n == 0 || save_missed > 0)); then
            echo "$1: $save_missed of $((save_n + save_missed)) streamed moves around the save never showed" >&2
        fi
    fi
    if ((iso_n == 0 || stream_n == 0)); then
        echo "$1 drew nothing" >&2
        return 1
    fi
    if ((iso_missed + stream_missed > 0)); then
        echo "$1: $iso_missed of $((iso_n + iso_missed)) isolated and $stream_missed of" \
            "$((stream_n + stream_missed)) streamed moves never showed" >&2
    fi

    before="$(cpu_ticks "$running") $(cpu_ticks "$server") $(cpu_ticks "$compositor")"
    start=$(date +%s%N)
    "$probe" draw 400 400 900 400 "$draw_seconds" "$rate"
    end=$(date +%s%N)
    after="$(cpu_ticks "$running") $(cpu_ticks "$server") $(cpu_ticks "$compositor")"
    awk -v b="$before" -v a="$after" -v ns=$((end - start)) -v hz="$hz" \
        -v l="$iso50 $iso95 $stream95 $save95" 'BEGIN {
            split(b, x); split(a, y); split(l, lat); s = ns / 1e9; total = 0
            printf "%s %s %s %s", lat[1], lat[2], lat[3], lat[4]
            for (i = 1; i <= 3; i++) { p = (y[i] - x[i]) / hz / s * 100; total += p; printf " %.1f", p }
            printf " %.1f\n", total
        }'
}

# Medians keep a burst of other work on the machine from deciding a figure.
ours_rounds=() theirs_rounds=()
for ((round = 1; round <= rounds; round++)); do
    start_scrivio
    figures=$(measure scrivio save)
    ours_rounds+=("$figures")
    stop_running
    start_gromit
    figures=$(measure gromit-mpx)
    theirs_rounds+=("$figures")
    stop_running
done
median_of_rounds() {
    printf '%s\n' "$@" | awk '{ for (i = 1; i <= NF; i++) v[i, NR] = $i + 0; n = NF }
        END {
            for (i = 1; i <= n; i++) {
                for (r = 1; r <= NR; r++) col[r] = v[i, r]
                for (r = 2; r <= NR; r++) for (k = r; k > 1 && col[k - 1] > col[k]; k--) {
                    t = col[k]; col[k] = col[k - 1]; col[k - 1] = t
                }
                printf "%s%s", (i > 1 ? " " : ""), col[int((NR + 1) / 2)]
            }
            printf "\n"
        }'
}
ours=$(median_of_rounds "${ours_rounds[@]}")
theirs=$(median_of_rounds "${theirs_rounds[@]}")

awk -v ours="$ours" -v theirs="$theirs" '
    function ratio(i) { return b[i] > 0 ? a[i] / b[i] : -1 }
    function verdict(i) { return (ratio(i) >= 0 && ratio(i) <= 1.5) ? "met" : "missed" }
    function cell(v) { return v > 0 ? v : "-" }
    BEGIN {
        n = split("p50_iso_ms p95_iso_ms p95_stream_ms p95_save_ms cpu_prog_% cpu_X_% cpu_comp_% cpu_total_%", head)
        split(ours, a); split(theirs, b)
        printf "%-11s", "program"; for (i = 1; i <= n; i++) printf " %14s", head[i]; printf "\n"
        printf "%-11s", "scrivio"; for (i = 1; i <= n; i++) printf " %14s", cell(a[i]); printf "\n"
        printf "%-11s", "gromit-mpx"; for (i = 1; i <= n; i++) printf " %14s", cell(b[i]); printf "\n"
        printf "%-11s", "ratio"
        for (i = 1; i <= n; i++) printf " %14s", (ratio(i) > 0 ? sprintf("%.2f", ratio(i)) : "-")
        printf "\n"
        printf "targets: p95 latency ratio <= 1.5 (isolated %s, stream %s); cpu total ratio <= 1.5 (%s)\n",
            verdict(2), verdict(3), verdict(8)
        printf "scrivio stream p95: %s ms without a save, %s ms with a screenshot saved halfway\n", a[3], a[4]
    }'
