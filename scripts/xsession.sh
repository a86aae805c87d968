#!/usr/bin/env bash
# Private virtual X session for the self-check and the end-to-end tests.
#
# Sourced:
#     source scripts/xsession.sh
#     trap xsession_stop EXIT
#     xsession_start [--no-compositor] [--dual]
#     ... DISPLAY now points at the private display ...
#     xsession_stop
#
#   Call xsession_start in the current shell, not in $(...): the processes it
#   starts must be children of the shell that later calls xsession_stop.
#
# Executed:
#     scripts/xsession.sh [--no-compositor] [--dual] [--] COMMAND [ARG...]
#   starts a session, runs COMMAND in it, stops the session and exits with
#   COMMAND's status.
#
# The display is a 1920x1080 Xvfb screen, or with --dual a 3840x1080 Xvnc
# screen split into two RandR monitors (LEFT and RIGHT). openbox manages the
# windows and, unless --no-compositor, picom composites them.
#
# Exported while running: DISPLAY, XSESSION_DISPLAY, XSESSION_LOG_DIR
# (server, window manager and compositor logs), XDG_RUNTIME_DIR (a fresh
# 0700 folder when it was unset), QT_QPA_PLATFORM=xcb; WAYLAND_DISPLAY is
# unset. xsession_stop restores the previous values and deletes the logs
# unless XSESSION_KEEP_LOGS=1. When a step fails to start, the end of its
# log is printed to standard error.

XSESSION_PIDS=()
XSESSION_DISPLAY=""
XSESSION_LOG_DIR=""
_XSESSION_OWN_RUNTIME_DIR=""
_XSESSION_SAVED_ENV=()
_XSESSION_STARTUP_TIMEOUT=${XSESSION_STARTUP_TIMEOUT:-10}

_xsession_log() { echo "xsession: $*" >&2; }

# Reports a start-up failure with the end of the log that explains it.
_xsession_fail() {
    local message=$1 log=$2
    _xsession_log "$message"
    if [[ -s "$log" ]]; then
        tail -n 20 "$log" | sed 's/^/  | /' >&2
    fi
    xsession_stop
    return 1
}

_xsession_wm_ready() {
    xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# _xsession_wait SECONDS PID CMD... : polls CMD every 0.1 s until it succeeds.
# Fails when SECONDS pass or when process PID (if non-empty) has exited.
_xsession_wait() {
    local seconds=$1 pid=$2
    shift 2
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        if [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# Starts a background process that receives SIGTERM when this shell dies,
# even by SIGKILL, so a killed caller does not leave a server behind.
_xsession_spawn() {
    local log=$1
    shift
    if command -v setpriv >/dev/null 2>&1; then
        setpriv --pdeathsig TERM -- "$@" >"$log" 2>&1 </dev/null &
    else
        "$@" >"$log" 2>&1 </dev/null &
    fi
    _XSESSION_LAST_PID=$!
    XSESSION_PIDS+=("$_XSESSION_LAST_PID")
}

_xsession_save_env() {
    local name
    for name in DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR; do
        if [[ -v $name ]]; then
            _XSESSION_SAVED_ENV+=("$name=set" "${!name}")
        else
            _XSESSION_SAVED_ENV+=("$name=unset" "")
        fi
    done
}

_xsession_restore_env() {
    local i name state
    for ((i = 0; i < ${#_XSESSION_SAVED_ENV[@]}; i += 2)); do
        name=${_XSESSION_SAVED_ENV[i]%%=*}
        state=${_XSESSION_SAVED_ENV[i]#*=}
        if [[ "$state" == set ]]; then
            export "$name=${_XSESSION_SAVED_ENV[i + 1]}"
        else
            unset "$name"
        fi
    done
    _XSESSION_SAVED_ENV=()
}

# Terminates one process: SIGTERM, up to 3 s of grace, then SIGKILL.
_xsession_kill() {
    local pid=$1 tries=30
    kill -TERM "$pid" 2>/dev/null || return 0
    while ((tries-- > 0)) && kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Starts the X server on the first free display from a per-process starting
# point, moving on when another server grabs the same number first.
# -noreset: otherwise the server resets when the readiness probe disconnects
# and refuses the next client for a moment.
_xsession_start_server() {
    local dual=$1 n attempt first=$((100 + $$ % 400))
    for ((attempt = 0; attempt < 40; attempt++)); do
        n=$((first + attempt))
        if [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; then
            continue
        fi
        if ((dual)); then
            _xsession_spawn "$XSESSION_LOG_DIR/server.log" \
                Xvnc ":$n" -geometry 3840x1080 -depth 24 -SecurityTypes None \
                -rfbport -1 -nolisten tcp -noreset
        else
            _xsession_spawn "$XSESSION_LOG_DIR/server.log" \
                Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset
        fi
        if _xsession_wait "$_XSESSION_STARTUP_TIMEOUT" "$_XSESSION_LAST_PID" \
            xdpyinfo -display ":$n"; then
            XSESSION_DISPLAY=":$n"
            return 0
        fi
        if kill -0 "$_XSESSION_LAST_PID" 2>/dev/null; then
            _xsession_log "X server on :$n did not answer within ${_XSESSION_STARTUP_TIMEOUT} s"
            return 1
        fi
        # The server exited: most likely the number was taken meanwhile.
        wait "$_XSESSION_LAST_PID" 2>/dev/null || true
        unset 'XSESSION_PIDS[-1]'
    done
    _xsession_log "no free display number found"
    return 1
}

xsession_start() {
    local compositor=1 dual=0 arg
    for arg in "$@"; do
        case $arg in
            --no-compositor) compositor=0 ;;
            --dual) dual=1 ;;
            *)
                _xsession_log "unknown option: $arg"
                return 2
                ;;
        esac
    done
    if ((${#XSESSION_PIDS[@]})); then
        _xsession_log "a session is already running on $XSESSION_DISPLAY"
        return 1
    fi

    _xsession_save_env
    XSESSION_LOG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/xsession.XXXXXX")
    export XSESSION_LOG_DIR
    if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
        _XSESSION_OWN_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/runtime.XXXXXX")
        chmod 0700 "$_XSESSION_OWN_RUNTIME_DIR"
        export XDG_RUNTIME_DIR=$_XSESSION_OWN_RUNTIME_DIR
    fi

    if ! _xsession_start_server "$dual"; then
        _xsession_fail "the X server did not start" "$XSESSION_LOG_DIR/server.log"
        return 1
    fi
    export XSESSION_DISPLAY DISPLAY=$XSESSION_DISPLAY QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY

    if ((dual)); then
        if ! xrandr --setmonitor LEFT 1920/508x1080/286+0+0 VNC-0 >/dev/null ||
            ! xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none >/dev/null; then
            _xsession_fail "could not split the screen into two monitors" /dev/null
            return 1
        fi
    fi

    _xsession_spawn "$XSESSION_LOG_DIR/openbox.log" openbox --sm-disable
    if ! _xsession_wait "$_XSESSION_STARTUP_TIMEOUT" "$_XSESSION_LAST_PID" _xsession_wm_ready; then
        _xsession_fail "openbox did not start" "$XSESSION_LOG_DIR/openbox.log"
        return 1
    fi

    if ((compositor)); then
        _xsession_spawn "$XSESSION_LOG_DIR/picom.log" picom --backend xrender --no-vsync
        # picom names the window that holds the _NET_WM_CM_S0 selection
        # "picom"; it takes the selection right after creating it.
        if ! _xsession_wait "$_XSESSION_STARTUP_TIMEOUT" "$_XSESSION_LAST_PID" \
            xdotool search --classname '^picom$'; then
            _xsession_fail "picom did not start" "$XSESSION_LOG_DIR/picom.log"
            return 1
        fi
        sleep 0.3
        if ! kill -0 "$_XSESSION_LAST_PID" 2>/dev/null; then
            _xsession_fail "picom exited" "$XSESSION_LOG_DIR/picom.log"
            return 1
        fi
    fi
    return 0
}

xsession_stop() {
    local i
    # Newest first: compositor, window manager, then the server.
    for ((i = ${#XSESSION_PIDS[@]} - 1; i >= 0; i--)); do
        _xsession_kill "${XSESSION_PIDS[i]}"
    done
    XSESSION_PIDS=()
    if [[ -n "$XSESSION_DISPLAY" ]]; then
        local n=${XSESSION_DISPLAY#:}
        # Left behind only when the server had to be killed outright.
        rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n" 2>/dev/null || true
    fi
    XSESSION_DISPLAY=""
    if [[ -n "$_XSESSION_OWN_RUNTIME_DIR" ]]; then
        rm -rf "$_XSESSION_OWN_RUNTIME_DIR"
        _XSESSION_OWN_RUNTIME_DIR=""
    fi
    if ((${#_XSESSION_SAVED_ENV[@]})); then
        _xsession_restore_env
    fi
    if [[ "${XSESSION_KEEP_LOGS:-0}" != 1 && -n "$XSESSION_LOG_DIR" ]]; then
        rm -rf "$XSESSION_LOG_DIR"
    fi
    XSESSION_LOG_DIR=""
    return 0
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    opts=()
    while (($#)); do
        case $1 in
            --no-compositor | --dual) opts+=("$1") ;;
            --) shift; break ;;
            -*) _xsession_log "unknown option: $1"; exit 2 ;;
            *) break ;;
        esac
        shift
    done
    if (($# == 0)); then
        echo "usage: $0 [--no-compositor] [--dual] [--] COMMAND [ARG...]" >&2
        exit 2
    fi
    child=""
    # shellcheck disable=SC2317  # invoked by the EXIT trap
    _xsession_main_exit() {
        if [[ -n "$child" ]]; then
            kill -TERM "$child" 2>/dev/null || true
            wait "$child" 2>/dev/null || true
        fi
        xsession_stop
    }
    trap _xsession_main_exit EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    trap 'exit 129' HUP
    xsession_start "${opts[@]}"
    # In the background so that a signal to this script is handled at once.
    "$@" <&0 &
    child=$!
    status=0
    wait "$child" || status=$?
    child=""
    exit "$status"
fi
