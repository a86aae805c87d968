# Shared by the end-to-end benchmark scripts (sourced, not run): reading CPU time, private settings
# folders, waiting for log lines and medians over rounds. Expects $work to be a scratch folder.

# utime + stime in clock ticks; the fields after the command name, which may hold spaces.
cpu_ticks() {
    local stat
    stat=$(< "/proc/$1/stat")
    stat=${stat##*) }
    awk '{print $12 + $13}' <<< "$stat"
}
hz=$(getconf CLK_TCK)

# Voluntary and involuntary context switches of a process: each wake-up is at least one.
context_switches() {
    awk '/ctxt_switches/ { total += $2 } END { print total }' "/proc/$1/status"
}

# Private home and XDG folders, so no program reads or writes the user's settings.
private_env() {
    local home=$work/$1
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    echo "HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache" \
        "XDG_RUNTIME_DIR=$home/runtime"
}

wait_for_line() {
    local file=$1 pattern=$2
    for _ in $(seq 1 500); do
        grep -qs "$pattern" "$file" && return 0
        sleep 0.01
    done
    echo "never logged '$pattern'" >&2
    return 1
}

# Column-wise medians of lines of numbers, one line per round.
median_of_rounds() {
    printf '%s\n' "$@" | awk '{ for (i = 1; i <= NF; i++) v[i, NR] = $i + 0; n = NF }
        END {
            for (i = 1; i <= n; i++) {
                for (r = 1; r <= NR; r++) col[r] = v[i, r]
                for (r = 2; r <= NR; r++) for (k = r; k > 1 && col[k - 1] > col[k]; k--) {
                    t = col[k]; col[k] = col[k - 1]; col[k - 1] = t
                }
                printf "%s%s", (i > 1 ? " " : ""), col[int((NR + 1) / 2)]
            }
            printf "\n"
        }'
}

# Percent of one core used by each of the processes while COMMAND runs, then their total.
cpu_while() {
    local pids=$1 before after start end
    shift
    before=$(for p in $pids; do cpu_ticks "$p"; done | tr '\n' ' ')
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    after=$(for p in $pids; do cpu_ticks "$p"; done | tr '\n' ' ')
    awk -v b="$before" -v a="$after" -v ns=$((end - start)) -v hz="$hz" 'BEGIN {
        n = split(b, x); split(a, y); s = ns / 1e9; total = 0
        for (i = 1; i <= n; i++) { p = (y[i] - x[i]) / hz / s * 100; total += p; printf "%.1f ", p }
        printf "%.1f\n", total
    }'
}
