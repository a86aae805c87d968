#!/usr/bin/env bash
# Installs what is missing, builds the dev preset and runs Scrivio.
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) Scrivio starts on it and
# receives this script's arguments. Without one, the program's self-check
# (--ui-test) runs on a private virtual X display, and pictures of the toolbar
# are rendered (--render-previews); the report, screenshots and previews go to
# build/selfcheck-YYYYmmdd-HHMMSS/.
set -euo pipefail

caller_dir=$PWD
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/deps.sh
cmake --preset dev
cmake --build --preset dev

bin=$root/build/dev/src/app/scrivio
if [[ ! -x "$bin" ]]; then
    echo "run: the build produced no $bin" >&2
    exit 1
fi

# $1 as one Exec argument of a desktop entry. Quoted only when it must be: xdg-open without a
# desktop environment runs the first word of Exec as it stands, quotes included.
desktop_quote() {
    case $1 in
        *[[:space:]\"\'\\\<\>~\|\&\;\$\*\?#\(\)\`]*) ;;
        *)
            printf '%s' "${1//%/%%}"
            return
            ;;
    esac
    # Backslashes count twice: once for the quoting, once for the string value.
    local out='' c i
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        case $c in
            \\) out+="\\\\\\\\" ;;
            \"|\`|\$) out+="\\\\$c" ;;
            %) out+='%%' ;;
            *) out+=$c ;;
        esac
    done
    printf '"%s"' "$out"
}

# Lets xdg-open hand scrivio:, quelvix: and norbello: URLs to this build, for this user.
register_url_handler() {
    command -v xdg-mime >/dev/null 2>&1 || return 0
    local apps=${XDG_DATA_HOME:-$HOME/.local/share}/applications line scheme
    mkdir -p "$apps"
    while IFS= read -r line; do
        [[ $line == Exec=* ]] && line="Exec=$(desktop_quote "$bin") %u"
        printf '%s\n' "$line"
    done <"$root/data/scrivio.desktop" >"$apps/scrivio.desktop"
    for scheme in scrivio quelvix norbello; do
        xdg-mime default scrivio.desktop "x-scheme-handler/$scheme"
    done
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database "$apps"
    fi
}

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    register_url_handler || echo "run: could not register scrivio.desktop as the URL handler" >&2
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

status=0
timeout --kill-after=10 300 "$bin" --ui-test "$out" >"$out/ui-test.txt" 2>"$out/log.txt" || status=$?
timeout --kill-after=10 120 "$bin" --render-previews "$out/previews" 2>>"$out/log.txt" || status=$?

if ((status != 0)); then
    echo "run: the self-check failed (exit status $status); last log lines:" >&2
    tail -n 20 "$out/log.txt" >&2 || true
fi
echo
echo "Self-check folder: $out"
verdict="missing"
if [[ -f "$out/report.txt" ]]; then
    verdict=$(grep -qx 'ALL PASSED' "$out/report.txt" && echo "ALL PASSED" || echo "FAILURES, listed at its end")
fi
echo "  report:      $out/report.txt ($verdict)"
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
