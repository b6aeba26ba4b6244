# Ctrl+Z and fg, again and again, with the game the child of another process, as under make:
# the job's leader stops at once and the shell takes the terminal back before the game has
# given it back. fg brings the game back each time, never left stopped.
source "$(dirname "$0")/lib/session.bash" "$1"

tmx new-session -d -s game -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
tmx send-keys -t game "sh -c 'SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \"\$0\"; true' '$game'" Enter
wait_for "Quanti giocatori [1-6]" 12

parent=$(pgrep -P "$(tmx list-panes -t game -F '#{pane_pid}')" -x sh)
child=$(pgrep -P "$parent" -x "$(basename "$game")")
state() { sed 's/.*) //; s/ .*//' "/proc/$child/stat"; }

# The shell may say "Stopped" on the game's full screen just before the game leaves it: what
# tells the stop is the game stopped and the terminal given back.
for round in $(seq 10); do
    tmx send-keys -t game C-z
    deadline=$((SECONDS + 10))
    until [ "$(state)" = T ] && [ "$(tmx display -p -t game '#{alternate_on}')" = 0 ]; do
        [ $SECONDS -lt $deadline ] || fail "round $round: the game did not stop (state $(state))"
        sleep 0.1
    done
    tmx send-keys -t game "clear" Enter
    deadline=$((SECONDS + 10))
    while shows "Quanti giocatori"; do
        [ $SECONDS -lt $deadline ] || fail "round $round: the shell's screen was not cleared"
        sleep 0.1
    done
    tmx send-keys -t game "fg" Enter
    wait_for "Quanti giocatori [1-6]" 10
    [ "$(state)" != T ] || fail "round $round: the game stayed stopped after fg"
done
keys 1
wait_for "INSERIMENTO CODICI SEGRETI"
echo "ok"
