# Shared by the end-to-end scripts: the game in its own tmux server, keys in, screen out.
# Usage in a script: source "$(dirname "$0")/lib/session.bash" "$1"
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/errors.bash"
# The game and tmux in a UTF-8 locale whatever the caller's; a script can still pass others.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/stages.bash"

game=$(realpath "$1")
socket="mistero-e2e-$$-$RANDOM"
work=$(mktemp -d)

tmx() { tmux -L "$socket" -f /dev/null "$@"; }

# stop_server: the tmux server killed, and gone. kill-server returns before the server has
# exited; a new-session sent meanwhile reaches the server on its way out, and its game dies
# with it.
stop_server() {
    local pid deadline=$((SECONDS + 10))
    pid=$(tmx display -p '#{pid}' 2>/dev/null) || return 0
    tmx kill-server 2>/dev/null || true
    # Gone, or a zombie that no longer serves its socket.
    while kill -0 "$pid" 2>/dev/null &&
        [ "$(sed 's/.*) //; s/ .*//' "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
        [ $SECONDS -lt $deadline ] || { echo "FAIL: the tmux server $pid did not end" >&2; exit 1; }
        sleep 0.05
    done
}

cleanup() {
    stop_server
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
    rm -rf "$work"
}
trap cleanup EXIT

screen() { tmx capture-pane -p -t game "$@"; }

# shows TEXT [OPTION ...]: whether the screen, captured with capture-pane's options, holds TEXT.
# The capture is read whole first: a grep -q ending a pipe early would give tmux a SIGPIPE,
# which pipefail reads as a failure.
shows() {
    local text=$1 now
    shift
    now=$(screen "$@") && [[ $now == *"$text"* ]]
}

fail() {
    echo "FAIL: $*" >&2
    echo "--- the screen:" >&2
    screen >&2 2>/dev/null || true
    exit 1
}

# A state folder of its own for each start, so that no game finds the copy another one kept
# (or the user's); a script that takes a game up again passes XDG_STATE_HOME itself. A game
# started otherwise, in the tmux server, has the script's own.
export XDG_STATE_HOME="$work/state"
state_folder() {
    mktemp -d "$work/state.XXXXXX"
}

# start_game [VAR=value ...]: the game in an 80x25 pane (COLUMNS_/ROWS_ change the size),
# between two snapshots of the terminal's modes; its exit status lands in $work/status once the
# second snapshot is taken.
start_game() {
    tmx new-session -d -s game -x "${COLUMNS_:-80}" -y "${ROWS_:-25}" \
        "trap : INT; stty -a > '$work/stty.before'; XDG_STATE_HOME='$(state_folder)' env SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} $* '$game' 2> '$work/stderr'; s=\$?; stty -a > '$work/stty.after'; echo \$s > '$work/status'; sleep 600"
    tmx set-option -t game remain-on-exit on >/dev/null
}

# restart_game [VAR=value ...]: the game started again as start_game does, in a new tmux
# server once the last one has gone, its status and stderr files cleared.
restart_game() {
    stop_server
    rm -f "$work/status" "$work/stderr" "$work/stty.before" "$work/stty.after"
    start_game "$@"
}

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
    local text=$1 deadline=$((SECONDS + ${2:-15}))
    until shows "$text"; do
        [ $SECONDS -lt $deadline ] || fail "\"$text\" did not appear"
        sleep 0.2
    done
}

# keys KEY...: as tmux send-keys names them, with a little time between.
keys() {
    for k in "$@"; do
        tmx send-keys -t game "$k"
        sleep 0.3
    done
}

# wait_file PATH [SECONDS [MESSAGE]]: until a file the pane writes is there and not empty.
wait_file() {
    local deadline=$((SECONDS + ${2:-5}))
    until [ -s "$1" ]; do
        [ $SECONDS -lt $deadline ] || fail "${3:-$1 was not written}"
        sleep 0.1
    done
}

# wait_exit [SECONDS]: the game's exit status, once it has ended.
wait_exit() {
    wait_file "$work/status" "${1:-10}" "the game did not end"
    cat "$work/status"
}

# The game's process, for signals.
game_pid() { pgrep -P "$(tmx list-panes -t game -F '#{pane_pid}')" -x "$(basename "$game")"; }

# The terminal as it was before the game: modes, cursor shown, normal screen.
expect_terminal_restored() {
    diff "$work/stty.before" "$work/stty.after" >&2 || fail "the terminal's modes changed"
    [ "$(tmx display -p -t game '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden"
    [ "$(tmx display -p -t game '#{alternate_on}')" = 0 ] || fail "still in the full-screen mode"
}
