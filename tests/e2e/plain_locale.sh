# In a locale without UTF-8 the game sends only ASCII bytes: boxes through the terminal's
# line-drawing set, letters without accents.
source "$(dirname "$0")/lib/session.bash" "$1"

start_game LANG=C LC_ALL=C
tmx pipe-pane -o -t game "cat > '$work/sent'"
wait_for "Quanti giocatori [1-6]" 12
sleep 0.5
[ -s "$work/sent" ] || fail "nothing was recorded"
if LC_ALL=C grep -q $'[\x80-\xff]' "$work/sent"; then
    fail "bytes above 127 were sent: $(LC_ALL=C grep -ao $'[\x80-\xff]\+' "$work/sent" | head -3 | od -c | head -3)"
fi
# tmux keeps such cells as the set's letters, marked by the shift to the set (SO).
shows $'\016lqqqqqqqqqq' -e || fail "the frame of the credits is not drawn as lines"
echo "ok"
