#!/usr/bin/env bash
# Capture benchmarks on a private X display with openbox and a compositor: bench_capture opens ten
# ordinary windows and a translucent overlay of its own, then times captures that leave the
# overlay out. Medians of 5 repetitions unless other arguments are given.
# Usage: ./bench.sh capture [BENCHMARK ARGS...]   (bench.sh builds the release preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${SCRIVIO_BENCH_DIR:-build/release/bench}/bench_capture
[[ -x "$bench" ]] || { echo "build the release preset first" >&2; exit 1; }

args=("$@")
if ((${#args[@]} == 0)); then
    args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
fi
exec scripts/xsession.sh -- "$bench" --benchmark_counters_tabular=true "${args[@]}"
