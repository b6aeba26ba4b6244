# At the game's end its last screen stays readable in the normal screen, after status 0.
source "$(dirname "$0")/lib/session.bash" "$1"

start_game
wait_for "Quanti giocatori [1-6]" 12
keys 1 A B
wait_for "Giocatore numero 1 inserisci il tuo codice segreto."
keys A B
wait_for "Vuoi lasciare questa stanza ? [S-N]"
keys N
wait_for "Premi un tasto per continuare." 10
keys x
wait_for "Scegli l\`opzione"
keys 7
# The only player accuses falsely (the victim is never number 10, the murder room never room 1),
# which ends the game.
for answer in 10 1 1 1; do
    sleep 0.5
    tmx send-keys -t game "$answer" Enter
done
status=$(wait_exit 20)
[ "$status" = 0 ] || fail "exit status $status, not 0"
expect_terminal_restored
wait_for "Nessun giocatore ha risolto il caso." 10
echo "ok"
