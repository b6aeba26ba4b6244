# The X library's errors in the window's process: a message to a window that is gone (SDL's
# wake-up of a wait, taken by the server after the window's end) is set aside, through SDL's
# own handler; any other error still ends the program, with the X library's report.
source "$(dirname "$0")/lib/xsession.bash" "$1"
x_errors=${MISTERO_X_ERRORS:?the x_errors helper}

start_x 640x480
status=0
SDL_VIDEODRIVER=x11 "$x_errors" >"$work/out" 2>"$work/err" || status=$?
[ "$(head -n1 "$work/out")" = "message set aside" ] ||
    fail "the message to a gone window ended the program: $(cat "$work/err")"
grep -q "mapping went on" "$work/out" && fail "the mapping's error was set aside too"
[ "$status" = 1 ] || fail "status $status after the mapping's error, not the X library's 1"
grep -q "X_MapWindow" "$work/err" || fail "no report of the mapping's error: $(cat "$work/err")"
echo "ok"
