#!/usr/bin/env bash
# Runs the program's own self-check (--ui-test) on the current display with private settings, and
# passes when its report ends in "ALL PASSED".
#   tests/e2e/ui-test.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
status=0
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    XDG_RUNTIME_DIR=$work/runtime timeout --kill-after=10 120 "$program" --ui-test "$work/out" || status=$?
if [[ ! -f "$work/out/report.txt" ]]; then
    echo "ui-test: no report (exit status $status)" >&2
    exit 1
fi
cat "$work/out/report.txt"
((status == 0)) && grep -qx 'ALL PASSED' "$work/out/report.txt"
