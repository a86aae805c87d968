#!/usr/bin/env bash
# Makes the README's pictures in docs/pictures/ from the real program: the toolbar and the settings
# window as --render-previews draws them, and an annotated slide, the cursor effects and the zoom
# from a private X display (1920x1080, openbox, picom), driven through URLs and xdotool.
#
#   scripts/readme-pictures.sh [BUILD_DIR]    (default build/dev; run ./test.sh or build it first)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/dev}
program=$build/src/app/scrivio
desktop=$build/bench/screenshot_desktop
mover=$build/bench/pointer_probe
for tool in "$program" "$desktop" "$mover"; do
    [[ -x "$tool" ]] || { echo "readme-pictures: $tool is missing; build $build first" >&2; exit 1; }
done
out=docs/pictures
mkdir -p "$out"

work=$(mktemp -d)
# shellcheck source=bench/e2e-common.sh
source bench/e2e-common.sh
# shellcheck source=scripts/xsession.sh
source scripts/xsession.sh
running="" backdrop=""
cleanup() {
    for pid in $running $backdrop; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT

# Small pictures for the page: at most 960 pixels wide, a palette where it costs nothing visible.
keep() {
    convert "$1" -resize '960x960>' -strip PNG8:"$out/$2"
    echo "wrote $out/$2 ($(($(stat -c %s "$out/$2") / 1024)) KB)"
}

QT_QPA_PLATFORM=offscreen "$program" --render-previews "$work/previews" > /dev/null
keep "$work/previews/toolbar-main.png" toolbar.png
convert "$work/previews/settings-general.png" -resize 800x600 "$work/settings.png"
keep "$work/settings.png" settings.png

# A slide to present.
convert -size 1920x1080 xc:'#1d3557' -fill '#e63946' -draw 'rectangle 140,290 900,298' \
    -font DejaVu-Sans-Bold -pointsize 84 -fill white -annotate +140+250 'Quarterly review' \
    -font DejaVu-Sans -pointsize 48 -fill '#f1faee' \
    -annotate +160+420 '•  Revenue up 18 %% on last year' \
    -annotate +160+530 '•  Two new markets opened' \
    -annotate +160+640 '•  Support tickets halved' \
    -annotate +160+750 '•  Next: the mobile release' "$work/slide.png"

xsession_start
"$desktop" "$work/slide.png" > "$work/desktop.log" &
backdrop=$!
wait_for_line "$work/desktop.log" '^shown'

log=$work/scrivio.log
# shellcheck disable=SC2046
env $(private_env scrivio) QUELVIX_STDOUT= "$program" > "$log" 2>&1 &
running=$!
wait_for_line "$log" '^\[Quelvix\] launched v'
url() {
    # shellcheck disable=SC2046
    env $(private_env scrivio) "$program" "scrivio://$1"
}
shot() {
    sleep "${2:-1.5}" # toasts fade and animations end
    import -window root "$work/$1"
}
drag() {
    local x=$1 y=$2
    shift 2
    xdotool mousemove "$x" "$y" mousedown 1
    while (($#)); do
        xdotool mousemove "$1" "$2"
        sleep 0.02
        shift 2
    done
    xdotool mouseup 1
}

# An annotated slide, with wider strokes: a highlighter over a line, a circle and an arrow, two
# numbered steps.
url annotate
wait_for_line "$log" 'action annotate'
sleep 1
xdotool key bracketright bracketright bracketright
xdotool key h
drag 150 512 400 512 700 512 910 512
xdotool key c
drag 520 368 600 400 690 442
xdotool key a
drag 1050 250 900 320 720 390
xdotool key n
drag 110 625 110 625
drag 110 735 110 735
xdotool mousemove 1700 900
shot annotated.png
url annotate
keep "$work/annotated.png" annotated.png

# The pointer highlighted inside a spotlight, moved through XTEST as a mouse would.
url highlight
url spotlight
"$mover" draw 600 600 4 4 0.5 60 hover > /dev/null
shot cursor.png
url spotlight
url highlight
keep "$work/cursor.png" cursor-effects.png

# The lens over the slide's text.
"$mover" draw 560 505 4 4 0.5 60 hover > /dev/null
url zoom
shot zoom-full.png 2
url zoom
convert "$work/zoom-full.png" -crop 1100x620+60+200 +repage "$work/zoom.png"
keep "$work/zoom.png" zoom.png
