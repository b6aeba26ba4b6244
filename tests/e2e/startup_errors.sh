# Without a terminal, on a terminal type nobody knows, or when a system call the game needs
# to wait, to end or to restore the terminal fails, the game says why in one line on stderr
# and ends with status 1, the terminal as it was.
# Usage: startup_errors.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/session.bash" "$1"
failing_calls=$(realpath "${2:?the failing-calls library}")

# expect_error CASE TEXT: the game has ended with status 1 and TEXT as its one line on stderr.
expect_error() {
    local status
    status=$(wait_exit 10)
    [ "$status" = 1 ] || fail "$1: status $status, not 1"
    [ "$(cat "$work/stderr")" = "mistero: $2" ] ||
        fail "$1: stderr is not \"mistero: $2\" but: $(cat "$work/stderr")"
    expect_terminal_restored
}

status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 5 "$game" </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "without a terminal: status $status, not 1"
[ ! -s "$work/out" ] || fail "without a terminal: wrote on stdout"
[ "$(wc -l <"$work/err")" = 1 ] || fail "without a terminal: not one line on stderr: $(cat "$work/err")"
grep -q "terminal" "$work/err" || fail "without a terminal: the message does not say why"

start_game TERM=no-such-terminal
status=$(wait_exit 10)
[ "$status" = 1 ] || fail "unknown TERM: status $status, not 1"
[ "$(wc -l <"$work/stderr")" = 1 ] || fail "unknown TERM: not one line on stderr: $(cat "$work/stderr")"
grep -qF "no-such-terminal" "$work/stderr" || fail "unknown TERM: not named: $(cat "$work/stderr")"
expect_terminal_restored

# A TERM that carries control sequences is named with them escaped, never sent raw.
restart_game 'TERM="$(printf "\033]0;owned\007\033[31mred")"'
status=$(wait_exit 10)
[ "$status" = 1 ] || fail "TERM with escapes: status $status, not 1"
grep -qF '\x1b]0;owned\x07\x1b[31mred' "$work/stderr" ||
    fail "TERM with escapes: not named escaped: $(cat -v "$work/stderr")"
! grep -q "$(printf '\033')" "$work/stderr" || fail "TERM with escapes: an escape reached stderr"

# A sanitizer's runtime must come first among the preloaded libraries.
asan=$(ldd "$game" | awk '/libasan/ { print $3 }')
preload="${asan:+$asan:}$failing_calls"

# With the library preloaded and nothing failing, the game runs as ever.
restart_game LD_PRELOAD="$preload"
wait_for "Quanti giocatori [1-6]" 12
[ ! -s "$work/stderr" ] || fail "nothing failing: wrote on stderr: $(cat "$work/stderr")"

# Each call failing: at start-up, or at the first wait of the title.
while read -r call message; do
    restart_game LD_PRELOAD="$preload" FAILING_CALL="$call"
    expect_error "$call failing" "$message"
done <<'CASES'
pipe2           cannot open a pipe for the signals
sigaction       cannot catch the signals
timerfd_create  cannot create the game's timer
tcsetattr       cannot set the terminal's modes
timerfd_settime cannot set the game's timer
poll            cannot wait for the keyboard
CASES

# Too few file descriptors for the signal pipe, then for the timer. Not under the
# sanitizers, whose own runtime cannot read the process's memory map with so few.
[ -n "$asan" ] || while read -r limit message; do
    restart_game prlimit --nofile="$limit"
    expect_error "$limit open files" "$message"
done <<'CASES'
4 cannot open a pipe for the signals
5 cannot create the game's timer
CASES

# Stopped and continued by another hand, the game cannot take the terminal back.
restart_game LD_PRELOAD="$preload" FAILING_CALL=tcsetattr:2
wait_for "PC IBM VERSION 2.0" 10
kill -STOP "$(game_pid)"
sleep 0.3
kill -CONT "$(game_pid)"
expect_error "the modes failing after a stop" "cannot set the terminal's modes again"
echo "ok"
