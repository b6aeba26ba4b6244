# At the game's end the window keeps its last screen: a one-player game whose false
# accusation puts its only player out ends the game, and the screen it ends on stays, with
# no wake-up, through the keys typed before it showed and a modifier pressed alone, until
# a new key; the game's status is then 0.
source "$(dirname "$0")/lib/xsession.bash" "$1"
# Victim 1 and murderer 1 are never both right: the accusation is false whatever the deal.
moves=(1 a b A B n x 7 1 Return 1 Return 1 Return 1 Return)
"$screen_picture" "${moves[@]}" >"$work/end.ppm"

# The day stopped, so that the game deals the case that the picture shows (its solution).
frozen_day=${MISTERO_FROZEN_DAY:?the frozen_day library}
asan=$(ldd "$game" | awk '/libasan/ { print $3 }')  # a sanitizer's runtime must come first

start_x 800x600
start_game MISTERO_SCALE=pixel TZ=UTC LD_PRELOAD="${asan:+$asan:}$frozen_day"
wait_window
wait_colour ff5555 15  # "Quanti giocatori [1-6]"
keys "${moves[@]}" z   # the last while the false arrest's tune plays
wait_shown "$work/end.ppm" 20
sleep 1.5
before=$(switches voluntary)
keys Shift_L
sleep 1.5
after=$(switches voluntary)
kill -0 "$game_pid" 2>/dev/null || fail "the last screen did not stay"
# The one key press wakes the game; nothing else does.
[ $((after - before)) -le 6 ] || fail "$((after - before)) context switches in 1.5 s at the end"
keys space
wait_exit 10
[ "$status" = 0 ] || fail "status $status, not 0"
echo "ok"
