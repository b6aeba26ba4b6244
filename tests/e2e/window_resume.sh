# In the window, a two-player game closed by the window's close button in its third turn is
# offered again at the next start and taken up with new codes; a game taken up plays to its
# verdict, which leaves no copy. Each turn's start is seen as a new copy (a new file renamed in
# place).
source "$(dirname "$0")/lib/xsession.bash" "$1"

stages=(kept verdict)
state="$work/kept"
copy="$state/mistero/interrupted-game"

# wait_new_copy INODE: until the copy is a file other than INODE; its inode in $inode.
wait_new_copy() {
    local deadline=$((SECONDS + 30))
    until [ -f "$copy" ] && [ "$(stat -c %i "$copy")" != "$1" ]; do
        [ $SECONDS -lt $deadline ] || fail "no new copy after inode $1"
        sleep 0.1
    done
    inode=$(stat -c %i "$copy")
}

# close_and_start_again: the window closed, the game's status 130, and the game started again.
close_and_start_again() {
    close_window
    wait_exit 10
    [ "$status" = 130 ] || fail "closing the window: status $status, not 130"
    start_game MISTERO_SCALE=pixel XDG_STATE_HOME="$state"
    wait_window
    sleep 0.5
}

# Closed in the third turn; taken up, the kept turn and the next each make a new copy.
stage_kept() {
    start_game MISTERO_SCALE=pixel XDG_STATE_HOME="$state"
    wait_window
    wait_colour ff5555 15  # "Quanti giocatori [1-6]"
    keys 2 a b c d
    wait_new_copy none     # turn 1
    keys a b n x 1 x
    wait_new_copy "$inode"  # turn 2
    keys c d n x 1 x
    wait_new_copy "$inode"  # turn 3
    close_and_start_again
    keys s e f g h          # taken up, two new codes
    wait_new_copy "$inode"  # turn 3 again, kept once its code check shows
    keys e f n x 1 x
    wait_new_copy "$inode"  # turn 4: player 2
    close_window
    wait_exit 10
    [ "$status" = 130 ] || fail "closing the window: status $status, not 130"
}

# A one-player game closed at its first code check, taken up: its false accusation puts its
# only player out, and the verdict leaves no copy.
stage_verdict() {
    start_game MISTERO_SCALE=pixel XDG_STATE_HOME="$state"
    wait_window
    wait_colour ff5555 15  # "Quanti giocatori [1-6]"
    keys 1 a b
    wait_new_copy none     # turn 1
    close_and_start_again
    keys s e f              # taken up, a new code
    wait_new_copy "$inode"  # turn 1 again
    keys e f n x 7 1 0 Return 1 Return 1 Return 1 Return
    local deadline=$((SECONDS + 30))
    while [ -e "$copy" ]; do
        [ $SECONDS -lt $deadline ] || fail "a copy is left after the verdict"
        sleep 0.2
    done
    # The copy goes before the last lines are written; a key before the last screen shows
    # is not the answer to it. The solution's heading is the screen's only white.
    wait_colour ffffff 10
    keys space
    wait_exit 10
    [ "$status" = 0 ] || fail "status $status, not 0"
}

start_x 800x600
run_stages
echo "ok"
