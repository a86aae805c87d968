#!/usr/bin/env bash
# bench/launch.sh against a stand-in program while another program's process, whose command line
# starts with the same path, appears after every launch. The benchmark must signal only the
# processes it started, stop each of them, and report the hand-over time.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
cleanup() {
    local decoy
    if [[ -f "$work/decoys" ]]; then
        while read -r decoy; do
            kill -KILL "$decoy" 2> /dev/null || true
        done < "$work/decoys"
    fi
    if [[ -f "$work/launched" ]]; then
        while read -r launched; do
            kill -KILL "$launched" 2> /dev/null || true
        done < "$work/launched"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The stand-in: the first launch logs as the program does and serves later launches' URLs through a
# file; a later launch appends its URL there and exits. Right after launching it starts the other
# program's process, as the newest process whose command line begins with the program's path.
mkdir "$work/bin"
program=$work/bin/scrivio
cat > "$program" << STUB
#!/usr/bin/env bash
inbox=\$XDG_RUNTIME_DIR/inbox
if [[ -f \$XDG_RUNTIME_DIR/running ]] && kill -0 "\$(cat "\$XDG_RUNTIME_DIR/running")" 2> /dev/null; then
    echo "\$1" >> "\$inbox"
    exit 0
fi
echo \$\$ > "\$XDG_RUNTIME_DIR/running"
echo \$\$ >> "$work/launched"
: > "\$inbox"
(exec -a "$program --other-program" bash -c 'echo \$\$ >> "$work/decoys"; trap "echo \$\$ >> $work/signalled; exit" TERM INT HUP; while :; do sleep 0.2 & wait \$!; done') &
sleep 0.05
echo "[Quelvix] launched vstub"
served=0
while sleep 0.02; do
    while ((served < \$(wc -l < "\$inbox"))); do
        served=\$((served + 1))
        url=\$(sed -n "\${served}p" "\$inbox")
        echo "[Quelvix] unknown url action: \${url#scrivio://}"
    done
done
STUB
chmod +x "$program"

status=0
output=$("$repo/bench/launch.sh" "$program" 2>&1) || status=$?
echo "$output"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[[ ! -s "$work/signalled" ]] || fail "another program's process was signalled: $(tr '\n' ' ' < "$work/signalled")"
((status == 0)) || fail "bench/launch.sh exited with $status"
while read -r launched; do
    ! kill -0 "$launched" 2> /dev/null || fail "launched process $launched was left running"
done < "$work/launched"
(($(wc -l < "$work/launched") == 7)) || fail "expected 7 launches, saw $(wc -l < "$work/launched")"
grep -Eq '^handover_ms +[0-9]+ ' <<< "$output" || fail "no hand-over time in the report"
echo "PASS"
