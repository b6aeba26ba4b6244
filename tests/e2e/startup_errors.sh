# Without a terminal, or on a terminal type nobody knows, the game says why in one line
# on stderr and ends with status 1.
source "$(dirname "$0")/lib/session.bash" "$1"

status=0
timeout 5 "$game" </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "without a terminal: status $status, not 1"
[ ! -s "$work/out" ] || fail "without a terminal: wrote on stdout"
[ "$(wc -l <"$work/err")" = 1 ] || fail "without a terminal: not one line on stderr: $(cat "$work/err")"
grep -q "terminal" "$work/err" || fail "without a terminal: the message does not say why"

start_game TERM=no-such-terminal
status=$(wait_exit 5)
[ "$status" = 1 ] || fail "unknown TERM: status $status, not 1"
[ "$(wc -l <"$work/stderr")" = 1 ] || fail "unknown TERM: not one line on stderr: $(cat "$work/stderr")"
grep -qF "no-such-terminal" "$work/stderr" || fail "unknown TERM: not named: $(cat "$work/stderr")"
expect_terminal_restored
echo "ok"
