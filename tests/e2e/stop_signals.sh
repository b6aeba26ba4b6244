# SIGTERM and SIGHUP end the game promptly with 128 + the signal, the terminal restored.
source "$(dirname "$0")/lib/session.bash" "$1"

start_game
wait_for "PC IBM VERSION 2.0" 10
kill -TERM "$(game_pid)"
status=$(wait_exit 10)
[ "$status" = 143 ] || fail "after SIGTERM: status $status, not 143"
expect_terminal_restored

restart_game
wait_for "Quanti giocatori [1-6]" 12
kill -HUP "$(game_pid)"
status=$(wait_exit 10)
[ "$status" = 129 ] || fail "after SIGHUP: status $status, not 129"
expect_terminal_restored
echo "ok"
