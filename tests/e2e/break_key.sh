# Ctrl+C during the title tune ends the game at once with status 130, the terminal as it was.
source "$(dirname "$0")/lib/session.bash" "$1"

start_game
wait_for "PC IBM VERSION 2.0" 10
keys C-c
status=$(wait_exit 10)
[ "$status" = 130 ] || fail "exit status $status, not 130"
expect_terminal_restored
[ ! -s "$work/stderr" ] || fail "wrote on stderr: $(cat "$work/stderr")"
echo "ok"
