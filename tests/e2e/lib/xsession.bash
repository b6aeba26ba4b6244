# Shared by the window's end-to-end scripts: an X server of their own (Xvfb, no window
# manager), the game in its window as a desktop's menu starts it (no terminal), real key
# events (xdotool), screenshots of the window (xwd) compared with lib/pictures.py.
# Usage in a script: source "$(dirname "$0")/lib/xsession.bash" "$1"
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/errors.bash"
source "$(dirname "${BASH_SOURCE[0]}")/stages.bash"

game=$(realpath "$1")
# The pixel renderer's picture of a screen, after the keys given (tests/e2e/screen_picture.cpp).
screen_picture=${MISTERO_SCREEN_PICTURE:?the screen_picture helper}
lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
wm_pid=""
probe_pid=""
wid=""

cleanup() {
    if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
    for p in $probe_pid $wm_pid; do kill "$p" 2>/dev/null || true; done
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

pictures() { python3 "$lib/pictures.py" "$@"; }

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$wid" ] && shot "$work/failed.xwd" 2>/dev/null; then
        echo "--- the window: $(pictures size "$work/failed.xwd")" >&2
    fi
    echo "--- stderr: $(cat "$work/stderr" 2>/dev/null)" >&2
    exit 1
}

# start_x WIDTHxHEIGHT: Xvfb on a display number nobody uses, which it picks itself. With no
# reset when its last client goes: a server resetting drops the clients that came meanwhile,
# and a test's probes and tools come and go between the game's connections.
start_x() {
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    local deadline=$((SECONDS + 10))
    until [ -s "$work/display" ]; do
        [ $SECONDS -lt $deadline ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY
    # On a loaded machine the server may name its display a moment before it takes clients.
    until xdotool getdisplaygeometry >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "Xvfb takes no client: $(cat "$work/xvfb.log")"
        sleep 0.05
    done
}

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# No game of a test finds the user's copy of an interrupted game, nor another test's.
export XDG_STATE_HOME="$work/state"
# No session bus: D-Bus would otherwise start one for the X display (dbus-launch), which
# would outlive the test.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"

# start_game [ENV_ARGUMENT ...]: the game with no terminal, as a desktop's menu starts it, in
# the environment that env(1) makes of the arguments (VAR=value, -u VAR).
start_game() {
    # A state folder of its own for each start, unless the script names one.
    XDG_STATE_HOME="$(mktemp -d "$work/state.XXXXXX")" env "$@" "$game" </dev/null \
        >"$work/stdout" 2>"$work/stderr" &
    game_pid=$!
}

# wait_window: the game's window, found by its title once it is on the screen, and given the
# keyboard.
wait_window() {
    # Searched for again and again: on a loaded machine a search may find the server busy, and
    # the window shows only once the window manager has framed and mapped it, which a loaded
    # machine may hold up for many seconds. Only a mapped window: the window has its title before
    # it is shown, and the keyboard cannot go to a window not yet shown. A game that has ended
    # meanwhile fails the wait at once. Each search's whole answer is read (no pipe that ends
    # early) and its first window taken.
    local deadline=$((SECONDS + 60)) found
    for (( ; ; )); do
        found=$(timeout 10 xdotool search --onlyvisible --name '^Mistero a Villa Arcenti$' \
            2>/dev/null) || found=""
        wid=${found%%$'\n'*}
        [ -z "$wid" ] || break
        kill -0 "$game_pid" 2>/dev/null ||
            fail "the game ended before its window showed: $(head -c 300 "$work/stderr")"
        [ $SECONDS -lt $deadline ] || fail "no window: $(head -c 300 "$work/stderr")"
        sleep 0.05
    done
    timeout 20 xdotool windowfocus --sync "$wid" || fail "the window did not take the keyboard"
}

# shot FILE: the window's pixels.
shot() { xwd -id "$wid" -silent >"$1"; }

# wait_size WIDTHxHEIGHT [SECONDS]: until the window has that size, its shot in $work/sized.xwd;
# the X server may show the window before it has taken the size the game set.
wait_size() {
    local deadline=$((SECONDS + ${2:-10}))
    until shot "$work/sized.xwd" && [ "$(pictures size "$work/sized.xwd")" = "$1" ]; do
        [ $SECONDS -lt $deadline ] || fail "the window is $(pictures size "$work/sized.xwd"), not $1"
        sleep 0.1
    done
}

# wait_shown PICTURE [SECONDS]: until the window shows exactly the picture (PPM or xwd).
wait_shown() {
    local deadline=$((SECONDS + ${2:-10}))
    until shot "$work/now.xwd" && pictures same "$work/now.xwd" "$1" >"$work/differ"; do
        [ $SECONDS -lt $deadline ] || fail "not the picture $(basename "$1"): $(cat "$work/differ")"
        sleep 0.2
    done
}

# wait_colour RRGGBB [SECONDS]: until some pixel of the window has the colour.
wait_colour() {
    local deadline=$((SECONDS + ${2:-10}))
    until shot "$work/now.xwd" && pictures has-colour "$work/now.xwd" "$1"; do
        [ $SECONDS -lt $deadline ] || fail "no pixel of colour $1"
        sleep 0.2
    done
}

# wait_still FILE: until two shots a moment apart are the same, the last kept in FILE.
wait_still() {
    local deadline=$((SECONDS + 10))
    shot "$1"
    for (( ; ; )); do
        sleep 0.5
        shot "$work/again.xwd"
        pictures same "$1" "$work/again.xwd" >/dev/null && return
        [ $SECONDS -lt $deadline ] || fail "the window never stood still"
        mv "$work/again.xwd" "$1"
    done
}

# start_openbox: the window manager openbox on the X server, with a configuration folder of
# its own (none of the user's), once it shows windows. openbox names itself before its event
# loop runs, and a window mapped in between can wait for ever unshown (its request read but
# not handled until some other event comes), with the game held in SDL's wait for the window
# to show. A probe's window, framed and shown, says that the loop runs; a probe caught the
# same way gives way to a new one after a while.
start_openbox() {
    command -v openbox >/dev/null || fail "openbox is not installed (the window manager here)"
    XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    local deadline=$((SECONDS + 30)) probe_until=0
    until [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]]; do
        [ $SECONDS -lt $deadline ] || fail "openbox did not start: $(cat "$work/openbox.log")"
        sleep 0.1
    done
    deadline=$((SECONDS + 30))
    until [ -n "$probe_pid" ] &&
        [ -n "$(xdotool search --onlyvisible --classname '^mistero-probe$' 2>/dev/null)" ]; do
        [ $SECONDS -lt $deadline ] || fail "openbox shows no window: $(cat "$work/openbox.log")"
        if [ -z "$probe_pid" ] || [ $SECONDS -ge "$probe_until" ]; then
            [ -z "$probe_pid" ] || kill "$probe_pid" 2>/dev/null || true
            xmessage -name mistero-probe "probe" >/dev/null 2>&1 &
            probe_pid=$!
            probe_until=$((SECONDS + 3))
        fi
        sleep 0.1
    done
    kill "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
    probe_pid=""
}

# keys KEY...: real key presses, named as X names them, a little time between.
keys() { xdotool key --delay 150 "$@"; }

# close_window: as a window manager's close button asks.
close_window() { python3 "$lib/x11_close.py" "$wid"; }

# wait_exit [SECONDS]: once the game has ended, its exit status in $status. (Not in a
# command substitution, whose subshell could not wait for the game.)
wait_exit() {
    local deadline=$((SECONDS + ${1:-10}))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the game did not end"
        sleep 0.1
    done
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}

# switches [voluntary]: the context switches of every thread of the game so far; with
# "voluntary", only those where a thread went to sleep, which a busy machine's preemptions of
# a working thread leave out.
switches() {
    local field=ctxt_switches
    [ "${1:-}" != voluntary ] || field="^voluntary_ctxt_switches"
    cat /proc/"$game_pid"/task/*/status | awk -v field="$field" '$1 ~ field { n += $2 } END { print n }'
}
