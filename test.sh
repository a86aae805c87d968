#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
# Uses the dev preset, or the ci preset (warnings as errors) when CI is set.
# Extra arguments go to ctest, e.g. ./test.sh -R Prefs or ./test.sh -L e2e.
set -euo pipefail

cd "$(dirname "$0")"

preset=dev
if [[ -n "${CI:-}" && "${CI}" != false && "${CI}" != 0 ]]; then
    preset=ci
fi
jobs=$(nproc)

scripts/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$jobs"
# Tests without a TIMEOUT property of their own get 300 s.
ctest --preset "$preset" -j"$jobs" --timeout 300 --no-tests=error "$@"
