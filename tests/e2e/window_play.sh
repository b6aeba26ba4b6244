# The game in its own window, started as from a desktop's menu (no terminal, a display) and
# played with real key events: a one-player game up to its first move, help page 1 exactly
# as the pixel renderer draws it, no wake-up while it waits there, Escape back to the move,
# Alt+H as F1 (its "h" not taken as a second key, which would turn the page), and the
# window's close ending the game as the break key does.
source "$(dirname "$0")/lib/xsession.bash" "$1"
"$screen_picture" 1 a b A B F1 >"$work/help.ppm"

# A screen so small that square pixels fit only once: the window shows the picture as it is.
start_x 800x600
start_game MISTERO_SCALE=pixel
wait_window
wait_size 720x400

wait_colour ff5555 15  # the light red of "Quanti giocatori [1-6]", after the title's tune
keys 1 a b A B  # one player, whose code is "ab", given again
wait_colour 55ff55     # "Giocatore numero 1 ti trovi in ..."
wait_still "$work/move.xwd"

keys F1
wait_shown "$work/help.ppm"
# Waiting for a key with the cursor hidden, once the speaker has closed its idle device, no
# thread of the game wakes.
sleep 2.5
before=$(switches)
sleep 2
after=$(switches)
[ "$after" = "$before" ] || fail "$((after - before)) context switches in 2 s at help page 1"

keys Escape
wait_shown "$work/move.xwd"
keys alt+h
wait_shown "$work/help.ppm"
sleep 0.5
wait_shown "$work/help.ppm"
keys Escape
wait_shown "$work/move.xwd"

close_window
wait_exit 10
[ "$status" = 130 ] || fail "closing the window: status $status, not 130"
[ ! -s "$work/stdout" ] || fail "wrote on stdout: $(cat "$work/stdout")"
[ ! -s "$work/stderr" ] || fail "wrote on stderr: $(cat "$work/stderr")"
echo "ok"
