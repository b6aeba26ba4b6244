# A one-player game from the title to the end of the first turn, with the help on the way.
source "$(dirname "$0")/lib/session.bash" "$1"

start_game
wait_for "Quanti giocatori [1-6]" 12
shows "███████ ███████                     ████ ████" || fail "no block letters"
shows "I S T E R O     A      █   I L L A" || fail "no title words"

keys 1
wait_for "INSERIMENTO CODICI SEGRETI"
keys a b
wait_for "Giocatore numero 1 inserisci il tuo codice segreto."
keys A B
wait_for "Vuoi lasciare questa stanza ? [S-N]"
shows "F1=Aiuto" || fail "no F1 hint"

keys F1
wait_for "- OPZIONE D\` AIUTO (Tasto F1) -" 10
# Black on light grey: the grey ground is set on the title's row and black for its text.
title=$(screen -e | grep -F "OPZIONE D")
grep -qE $'\e\\[([0-9]+;)*47[;m]' <<<"$title" || fail "no light grey ground: $(cat -v <<<"$title")"
grep -qE $'\e\\[([0-9]+;)*30(;[0-9]+)*m- OPZIONE' <<<"$title" || fail "not black: $(cat -v <<<"$title")"
keys Escape
wait_for "Vuoi lasciare questa stanza ? [S-N]" 10

keys N
wait_for "Ok, non ti muovi."
wait_for "Premi un tasto per continuare." 10
keys x
wait_for "Scegli l\`opzione"
keys 1
wait_for "Premi un tasto per continuare."
keys x
wait_for "Giocatore nº 1 fine turno."
wait_for "Giocatore numero 1 inserisci il tuo codice segreto." 10
echo "ok"
