#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs benchmarks.
#
#   ./bench.sh [REGEX] [BENCHMARK ARGS...]
#       runs every build/release/bench/bench_* executable with
#       --benchmark_filter=REGEX (default: all benchmarks)
#   ./bench.sh NAME [ARGS...]
#       runs bench/NAME.sh instead, when that script exists, after building the preset its
#       "# preset: NAME" line names (release when it names none)
set -euo pipefail

cd "$(dirname "$0")"

scripts/deps.sh

if (($#)) && [[ "$1" != */* ]]; then
    script=bench/${1%.sh}.sh
    if [[ -f "$script" && -x "$script" ]]; then
        shift
        preset=$(sed -n 's/^# preset: *//p' "$script" | head -n 1)
        preset=${preset:-release}
        cmake --preset "$preset"
        cmake --build --preset "$preset" -j"$(nproc)"
        exec "$script" "$@"
    fi
fi

cmake --preset release
cmake --build --preset release -j"$(nproc)"

filter=${1:-.}
if (($#)); then
    shift
fi

# Benchmarks that need Qt render off screen unless told otherwise.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

shopt -s nullglob
binaries=()
for bin in build/release/bench/bench_*; do
    if [[ -f "$bin" && -x "$bin" ]]; then
        binaries+=("$bin")
    fi
done
if ((${#binaries[@]} == 0)); then
    echo "bench: no bench_* executables in build/release/bench" >&2
    exit 1
fi

ran=0
status=0
for bin in "${binaries[@]}"; do
    matched=$("$bin" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null || true)
    if [[ -z "$matched" ]]; then
        echo "bench: skipping ${bin##*/}: no benchmark matches '$filter'" >&2
        continue
    fi
    echo "== ${bin##*/}"
    ran=$((ran + 1))
    "$bin" --benchmark_filter="$filter" --benchmark_counters_tabular=true "$@" || status=$?
done

if ((ran == 0)); then
    echo "bench: no benchmark matches '$filter'" >&2
    exit 1
fi
exit "$status"
