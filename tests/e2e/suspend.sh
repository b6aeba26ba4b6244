# Ctrl+Z gives the terminal back to the shell as it was; fg brings the game back, redrawn.
source "$(dirname "$0")/lib/session.bash" "$1"

tmx new-session -d -s game -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
tmx send-keys -t game "stty -a > '$work/stty.new'; mv '$work/stty.new' '$work/stty.before'; clear" Enter
wait_file "$work/stty.before"
tmx send-keys -t game "SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} '$game'" Enter
wait_for "Quanti giocatori [1-6]" 12

keys C-z
wait_for "Stopped" 10
[ "$(tmx display -p -t game '#{alternate_on}')" = 0 ] || fail "still in the full-screen mode"
[ "$(tmx display -p -t game '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden"
tmx send-keys -t game "clear; stty -a > '$work/stty.after.new'; mv '$work/stty.after.new' '$work/stty.after'" Enter
wait_file "$work/stty.after"
diff "$work/stty.before" "$work/stty.after" >&2 || fail "the shell got the terminal in the game's modes"

tmx send-keys -t game "fg" Enter
wait_for "PC IBM VERSION 2.0" 10
wait_for "Quanti giocatori [1-6]" 10
keys 1
wait_for "INSERIMENTO CODICI SEGRETI"
echo "ok"
