#!/usr/bin/env bash
# Installs what is missing, builds the dev preset and runs Scrivio.
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) Scrivio starts on it and
# receives this script's arguments. Without one, a self-check runs on a
# private virtual X display and leaves its report and screenshots in
# build/selfcheck-YYYYmmdd-HHMMSS/.
set -euo pipefail

caller_dir=$PWD
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/deps.sh
cmake --preset dev
cmake --build --preset dev

bin=$root/build/dev/src/scrivio
if [[ ! -x "$bin" ]]; then
    echo "run: the build produced no $bin" >&2
    exit 1
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    cd "$caller_dir"
    exec "$bin" "$@"
fi

if (($#)); then
    echo "run: no display, running the self-check; ignoring arguments: $*" >&2
fi

# shellcheck source=scripts/xsession.sh
source "$root/scripts/xsession.sh"
trap xsession_stop EXIT
xsession_start

out=$root/build/selfcheck-$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
# The self-check never reads or writes the user's own settings.
export XDG_CONFIG_HOME=$out/config
mkdir -p "$XDG_CONFIG_HOME"
echo "run: self-check on private display $DISPLAY, output in $out"

help=$(timeout 30 "$bin" --help 2>/dev/null || true)
status=0
if [[ "$help" == *--ui-test* ]]; then
    timeout --kill-after=10 900 "$bin" --ui-test "$out" 2>"$out/log.txt" || status=$?
    if ((status == 0)); then
        timeout --kill-after=10 300 "$bin" --render-previews "$out/previews" \
            2>>"$out/log.txt" || status=$?
    fi
else
    # This build has no UI self-test yet: record the registered preferences
    # and a screenshot of the private desktop instead.
    timeout --kill-after=10 60 "$bin" --print-prefs >"$out/report.txt" \
        2>"$out/log.txt" || status=$?
    import -window root "$out/screen.png" || status=$?
fi

if ((status != 0)); then
    echo "run: the self-check failed (exit status $status); last log lines:" >&2
    tail -n 20 "$out/log.txt" >&2 || true
fi
echo
echo "Self-check folder: $out"
echo "  report:      $out/report.txt"
echo "  log:         $out/log.txt"
if [[ -d "$out/previews" ]]; then
    echo "  previews:    $out/previews/"
fi
shopt -s nullglob
shots=("$out"/*.png)
if ((${#shots[@]})); then
    echo "  screenshots: ${shots[*]}"
fi
exit "$status"
