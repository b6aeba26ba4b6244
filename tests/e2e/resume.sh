# A two-player game ended by Ctrl+C in its third turn is taken up at the next start: new
# codes, then the kept turn from its code check. The copy lives in the state folder, 0700 and
# 0600, and a game ended by its verdict leaves none.
source "$(dirname "$0")/lib/session.bash" "$1"

state="$work/state"
copy="$state/mistero/interrupted-game"

start_game XDG_STATE_HOME="$state"
wait_for "PC IBM VERSION 2.0" 5
keys x 2
wait_for "INSERIMENTO CODICI SEGRETI" 15
keys a b c d
for code in "a b" "c d"; do
    wait_for "inserisci il tuo codice segreto."
    keys $code
    wait_for "Vuoi lasciare questa stanza ? [S-N]"
    keys n
    wait_for "Premi un tasto per continuare."
    keys x
    wait_for "Scegli l\`opzione"
    keys 1
    wait_for "Resti fermo nella stanza."
    keys x
done
wait_for "Giocatore numero 1 inserisci il tuo codice segreto." 15
[ -f "$copy" ] || fail "no copy at the third turn's start"
[ "$(stat -c %a "$state/mistero")" = 700 ] || fail "the folder is $(stat -c %a "$state/mistero")"
[ "$(stat -c %a "$copy")" = 600 ] || fail "the copy is $(stat -c %a "$copy")"
keys C-c
[ "$(wait_exit 3)" = 130 ] || fail "Ctrl+C did not end the game"
expect_terminal_restored

# The next start offers the game, then takes it up with new codes.
tmx kill-session -t game
rm -f "$work/status"
start_game XDG_STATE_HOME="$state"
wait_for "- PARTITA INTERROTTA -" 5
wait_for "2 giocatori, turno 3, giocatore numero 1."
keys s
wait_for "INSERIMENTO CODICI SEGRETI"
keys e f g h
wait_for "Giocatore numero 1 inserisci il tuo codice segreto."
keys a b
wait_for "CODICE ERRATO RIPETERE" 3  # the old code was never kept
wait_for "Giocatore numero 1 inserisci il tuo codice segreto." 5
keys e f
wait_for "Vuoi lasciare questa stanza ? [S-N]"

# Player 1 accuses falsely and is out, player 2 too: the verdict leaves no copy.
keys n
wait_for "Premi un tasto per continuare."
keys x 7 1 0 Enter 1 Enter 1 Enter 1 Enter
wait_for "Premi un tasto per continuare." 30
keys x
wait_for "Giocatore numero 2 inserisci il tuo codice segreto." 15
keys g h n
wait_for "Premi un tasto per continuare."
keys x 7 1 0 Enter 1 Enter 1 Enter 1 Enter
wait_for "Nessun giocatore ha risolto il caso." 30
[ "$(wait_exit 30)" = 0 ] || fail "the game did not end with its verdict"
[ ! -e "$copy" ] || fail "a copy is left after the verdict"
echo "ok"
