# When the system cannot start the speaker's thread (too little memory left for its stack), the
# game plays silently: it reaches its title, and Ctrl+C ends it with status 130, the terminal as
# it was. Ctrl+C doing nothing would mean the game's signals were left blocked.
# Usage: audio_no_thread.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/session.bash" "$1"
failing_calls=$(realpath "${2:?the failing-calls library}")

# A sanitizer's runtime must come first among the preloaded libraries.
asan=$(ldd "$game" | awk '/libasan/ { print $3 }')
preload="${asan:+$asan:}$failing_calls"

start_game LD_PRELOAD="$preload" FAILING_CALL=pthread_create
wait_for "PC IBM VERSION 2.0" 10
wait_for "Quanti giocatori [1-6]" 12
keys C-c
status=$(wait_exit 10)
[ "$status" = 130 ] || fail "exit status $status, not 130"
expect_terminal_restored
[ ! -s "$work/stderr" ] || fail "wrote on stderr: $(cat "$work/stderr")"
echo "ok"
