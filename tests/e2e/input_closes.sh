# Standard input closing during a game ends it with status 1 and one line on standard
# error, the terminal restored; it never spins. The game reads its keys from the terminal
# of a second window, which is then closed.
source "$(dirname "$0")/lib/session.bash" "$1"

tmx new-session -d -s game -x 80 -y 25 -n feeder "sleep 600"
feeder=$(tmx display -p -t game:feeder '#{pane_tty}')
tmx new-window -d -t game -n play \
    "env SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} '$game' < '$feeder' 2> '$work/stderr'; echo \$? > '$work/status'; sleep 600"
tmx set-option -t game remain-on-exit on >/dev/null
tmx select-window -t game:play
wait_for "PC IBM VERSION 2.0" 10
tmx kill-window -t game:feeder
status=$(wait_exit 10)
[ "$status" = 1 ] || fail "exit status $status, not 1"
[ "$(wc -l < "$work/stderr")" = 1 ] || fail "not one line on stderr: $(cat "$work/stderr")"
[ "$(tmx display -p -t game:play '#{alternate_on}')" = 0 ] || fail "still in the full-screen mode"
echo "ok: $(cat "$work/stderr")"
