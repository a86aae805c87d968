#!/usr/bin/env bash
# Checks the include rule of the source tree, where a file's folder names its layer:
#   src/core      includes only src/core (platform-free: Qt Core and Gui)
#   src/platform  includes src/core and src/platform
#   src/ui        includes src/core, the platform's interfaces (src/platform/*.h) and src/ui
#   src/app       includes anything under src
# and only src/platform/x11 includes X11 headers (xcb, Xlib, xkbcommon).
# Prints each breach and exits 1 when there is one. Usage: scripts/check-layers.sh [SRC_DIR]
set -euo pipefail

src=$(cd "${1:-$(dirname "$0")/../src}" && pwd)
status=0

breach() {
    echo "$1: includes $2 ($3)" >&2
    status=1
}

allowed() { # layer of the including file, path of the included one (relative to src)
    case "$1" in
    core) [[ "$2" == core/* ]] ;;
    platform) [[ "$2" == core/* || "$2" == platform/* ]] ;;
    ui) [[ "$2" == core/* || "$2" == ui/* || ("$2" == platform/* && "$2" != platform/*/*) ]] ;;
    app) true ;;
    *) false ;;
    esac
}

while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    layer=${rel%%/*}
    dir=$(dirname "$file")
    while IFS= read -r line; do
        include=${line#*\"}
        include=${include%%\"*}
        if [[ -f "$dir/$include" ]]; then
            target=$(realpath -m --relative-to="$src" "$dir/$include")
        else
            target=$include
        fi
        allowed "$layer" "$target" || breach "$rel" "\"$include\"" "$layer may not include $target"
    done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
    if [[ "$rel" != platform/x11/* ]] && grep -qE '^\s*#\s*include\s+<(xcb/|X11/|xkbcommon/)' "$file"; then
        breach "$rel" "an X11 header" "only platform/x11 talks to the X server"
    fi
done < <(find "$src" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

exit "$status"
