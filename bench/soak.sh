#!/usr/bin/env bash
# A long run of the real program on a private Xvnc with two monitors, openbox and picom, driven
# through XTEST (xdotool and pointer_probe) and URLs, round after round: an annotation session with
# every tool, text, undo and redo, copies, pastes and screenshots; the highlight and the spotlight;
# the lens and full-screen zoom; the keystroke bubble; the timer; every third round the right-hand
# monitor taken away and given back; every fifth the compositor killed and started again.
#
# Every 10 s, and after each round with every feature off, it samples the program's resident memory
# and the X resources its clients hold (xrestop). At the end it quits the program with SIGTERM and
# prints the samples, how far memory and resources between rounds moved after the warm-up (the first 5 minutes, or a third of a shorter run), and what the sanitizers
# reported at exit (build with the asan preset and pass SOAK_BUILD=build/asan for leak checking).
#
#   ./bench.sh soak [MINUTES]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
build=${SOAK_BUILD:-${SCRIVIO_BENCH_BUILD:-build/release}}
program=$build/src/app/scrivio
mover=$build/bench/pointer_probe
[[ -x "$mover" ]] || mover=build/release/bench/pointer_probe
[[ -x "$program" && -x "$mover" ]] || { echo "soak: build $build (and the release preset's probes) first" >&2; exit 1; }
command -v xrestop > /dev/null || { echo "soak: xrestop is needed (scripts/deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
# shellcheck source=bench/e2e-common.sh
source bench/e2e-common.sh
# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
running="" sampler="" compositor=""
cleanup() {
    for pid in $sampler $running $compositor; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT

xsession_start --dual
compositor=${XSESSION_PIDS[-1]}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}

log=$work/scrivio.log
# shellcheck disable=SC2046
env $(private_env scrivio) QUELVIX_STDOUT= "$program" > "$log" 2> "$work/scrivio.err" &
running=$!
wait_for_line "$log" '^\[Quelvix\] launched v'
# The launcher execs the program: the process started is the one that runs.
url() {
    # shellcheck disable=SC2046
    env $(private_env scrivio) "$program" "scrivio://$1"
}
action() {
    # Performs a URL action and waits until the program logged it.
    local before
    before=$(grep -c "action $1\$" "$log" || true)
    url "$1"
    for _ in $(seq 1 1000); do
        (($(grep -c "action $1\$" "$log" || true) > before)) && return 0
        sleep 0.01
    done
    echo "soak: the program did not take $1" >&2
    return 1
}
drag() {
    local x=$1 y=$2
    shift 2
    xdotool mousemove "$x" "$y" mousedown 1
    while (($#)); do
        xdotool mousemove "$1" "$2"
        shift 2
    done
    xdotool mouseup 1
}

# "RSS_kB X_resources X_bytes" of the program now.
measure() {
    local rss resources
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$running/status" 2> /dev/null || echo 0)
    # Every connection of the program counts: Qt's, and those of the capture and the input monitor.
    # The server knows no process for most clients (xrestop reads _NET_WM_PID), so everything but
    # the compositor, the window manager and xrestop itself is counted; the probes hold nothing
    # for long.
    resources=$(xrestop -b -m 1 2> /dev/null | awk '
        /^[0-9]+ - .*\( PID:/ { mine = !/^[0-9]+ - (picom|Openbox|xrestop) \(/ }
        mine && /^\t(windows|GCs|fonts|pixmaps|pictures|glyphsets|colormaps|passive grabs|cursors|unknowns) *:/ { n += $NF }
        mine && /^\ttotal bytes/ { b = $NF; sub(/^~/, "", b); bytes += b }
        END { print n + 0, bytes + 0 }')
    echo "$rss $resources"
}
started=$SECONDS
sample() {
    while true; do
        echo "$((SECONDS - started)) $(measure)" >> "$work/samples"
        sleep 10
    done
}
sample &
sampler=$!

round() {
    local n=$1
    local x=$((200 + (n % 7) * 40)) y=$((200 + (n % 5) * 30))
    # An annotation session with every tool.
    action annotate
    sleep 0.5
    for key in p l a r c d h n b x e; do
        xdotool key "$key"
        drag "$x" "$y" $((x + 120)) $((y + 40)) $((x + 260)) $((y + 90))
        y=$((y + 60))
    done
    xdotool key t
    xdotool mousemove 1200 300 click 1
    xdotool type --delay 20 "soak round $n"
    xdotool key Escape
    xdotool key m
    drag 1210 290 1300 350
    xdotool key ctrl+z ctrl+z ctrl+z ctrl+shift+z ctrl+y
    xdotool key ctrl+shift+c ctrl+v
    xdotool key ctrl+c
    sleep 0.5
    xdotool key ctrl+s
    sleep 0.5
    action clearAnnotations
    action annotate
    # The cursor effects, with the pointer moving through XTEST.
    action highlight
    action spotlight
    "$mover" draw 600 400 300 200 1 60 hover > /dev/null || true
    action spotlight
    action highlight
    # The lens and full-screen zoom, here and on the other monitor.
    action zoom
    "$mover" draw 700 500 200 100 1 60 hover > /dev/null || true
    action zoomFullScreen
    "$mover" draw 2500 500 200 100 1 60 hover > /dev/null || true
    action zoomFullScreen
    # The keystroke bubble and the timer.
    action keystrokes
    xdotool key ctrl+shift+k alt+F5 F6
    sleep 0.3
    action keystrokes
    action timer
    sleep 1.2
    action timer
    if ((n % 3 == 0)); then
        xrandr --delmonitor RIGHT > /dev/null
        sleep 1.5
        xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none > /dev/null
        sleep 1.5
    fi
    if ((n % 5 == 0)); then
        kill "$compositor" 2> /dev/null || true
        wait "$compositor" 2> /dev/null || true
        sleep 1
        picom --backend xrender --no-vsync > "$work/picom.log" 2>&1 &
        compositor=$!
        sleep 1.5
    fi
}

end=$((SECONDS + minutes * 60))
rounds=0
while ((SECONDS < end)); do
    rounds=$((rounds + 1))
    round "$rounds"
    # Between rounds every feature is off: these samples compare like with like.
    sleep 1
    echo "$((SECONDS - started)) $(measure)" >> "$work/rest"
    kill -0 "$running" 2> /dev/null || { echo "soak: the program exited in round $rounds" >&2; break; }
done
kill "$sampler" 2> /dev/null || true
wait "$sampler" 2> /dev/null || true
sampler=""
alive=yes
kill -0 "$running" 2> /dev/null || alive=no
kill -TERM "$running" 2> /dev/null || true
wait "$running" 2> /dev/null || true
running=""

warmup=$((minutes * 60 / 3 < 300 ? minutes * 60 / 3 : 300))
echo "rounds: $rounds in $minutes min; the program ran to the end: $alive"
echo "every 10 s, shown once a minute (s, RSS kB, X resources, X bytes):"
awk '{ printf "  %5d %8d %6d %10d\n", $1, $2, $3, $4 }' "$work/samples" | awk 'NR % 6 == 1'
echo "between rounds, with everything off (the figures below):"
awk '{ printf "  %5d %8d %6d %10d\n", $1, $2, $3, $4 }' "$work/rest" | awk -v n="$rounds" '(NR - 1) % (n > 12 ? int(n / 12) : 1) == 0'
awk -v warmup="$warmup" '
    $1 >= warmup {
        if (!seen) { rss0 = $2; res0 = $3; bytes0 = $4; seen = 1 }
        if ($2 > rssmax) rssmax = $2
        if (rssmin == 0 || $2 < rssmin) rssmin = $2
        if ($3 > resmax) resmax = $3
        if (resmin == 0 || $3 < resmin) resmin = $3
        if ($4 > bmax) bmax = $4
        if (bmin == 0 || $4 < bmin) bmin = $4
        rsslast = $2; reslast = $3; blast = $4
    }
    function pct(a, b) { return b > 0 ? 100 * (a - b) / b : 0 }
    END {
        printf "after %d s: RSS %d kB -> %d kB (%+.1f %%), range %d..%d kB (%.1f %% of the first)\n", warmup,
            rss0, rsslast, pct(rsslast, rss0), rssmin, rssmax, pct(rssmax, rssmin)
        printf "after %d s: X resources %d -> %d (%+.1f %%), range %d..%d; X bytes %d -> %d (%+.1f %%)\n", warmup,
            res0, reslast, pct(reslast, res0), resmin, resmax, bytes0, blast, pct(blast, bytes0)
        flat = pct(rssmax, rssmin) <= 5 && pct(resmax, resmin) <= 5
        printf "flat within 5 %% after the warm-up: %s\n", flat ? "yes" : "no"
    }' "$work/rest"
if grep -q 'LeakSanitizer\|AddressSanitizer\|runtime error' "$work/scrivio.err"; then
    echo "sanitizers at exit:"
    grep -A12 'LeakSanitizer\|AddressSanitizer\|runtime error' "$work/scrivio.err" | head -60
else
    echo "sanitizers at exit: nothing reported"
fi
echo "log lines with errors: $(grep -ci 'error\|failed' "$log" || true)"
