#!/usr/bin/env bash
# The launcher a later launch runs must not load the GUI libraries: loading them alone takes longer
# than the whole hand-over to the running instance may.
# Usage: launcher-libraries-test.sh LAUNCHER
set -euo pipefail
launcher=$1
needed=$(readelf -d "$launcher" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ -n "$needed" ]] || { echo "FAIL: no libraries listed for $launcher" >&2; exit 1; }
gui=$(grep -E '^lib(Qt6(Gui|Widgets|Svg|OpenGL)|xcb|X11|xkbcommon|canberra|GL|EGL)' <<< "$needed" || true)
if [[ -n "$gui" ]]; then
    echo "FAIL: $launcher loads $(tr '\n' ' ' <<< "$gui")" >&2
    exit 1
fi
echo "PASS: $(tr '\n' ' ' <<< "$needed")"
