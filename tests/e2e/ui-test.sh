#!/usr/bin/env bash
# Runs the program's own self-check (--ui-test) on the current display with private settings, and
# passes when its report ends in "ALL PASSED" and the settings are as the run found them.
#   tests/e2e/ui-test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Scrivio" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
# Settings a user left behind, some of which the run changes while it draws.
settings=$work/config/Scrivio/Scrivio.conf
printf '%s\n' '[General]' 'annotateLastTool=arrow' 'annotateLineWeight=9' 'annotateTextSize=33' \
    'annotateToolbarPosition=top' 'migratedFromNorbello=true' > "$settings"
sort "$settings" > "$work/settings.before"
status=0
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    XDG_RUNTIME_DIR=$work/runtime timeout --kill-after=10 120 "$program" --ui-test "$work/out" || status=$?
if [[ ! -f "$work/out/report.txt" ]]; then
    echo "ui-test: no report (exit status $status)" >&2
    exit 1
fi
cat "$work/out/report.txt"
if ! diff -u "$work/settings.before" <(sort "$settings") >&2; then
    echo "ui-test: the run left the settings changed" >&2
    status=1
fi
((status == 0)) && grep -qx 'ALL PASSED' "$work/out/report.txt"
