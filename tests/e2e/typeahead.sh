# Keys typed ahead wait for the game, but only as many as the PC's keyboard buffer held:
# a held key or a paste at the code check costs a few wrong codes, not minutes of them.
source "$(dirname "$0")/lib/session.bash" "$1"

start_game
wait_for "Quanti giocatori [1-6]" 12
keys 1
wait_for "INSERIMENTO CODICI SEGRETI"
keys A B
wait_for "Giocatore numero 1 inserisci il tuo codice segreto."

# 200 wrong keys at once, as a held key or a paste sends them: at most 15 wait, which is
# seven wrong codes and maybe half of an eighth.
tmx send-keys -t game -l "$(printf 'Z%.0s' {1..200})"
# Eight wrong codes take under 8 s; the 200 keys kept whole would take 96 s.
sleep 12
wait_for_quietly() {  # like wait_for, but false instead of failing
    local deadline=$((SECONDS + $2))
    until shows "$1"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}
# An odd key may be left over as the first half of a code: a Z ends that code first.
keys A B
if ! wait_for_quietly "Vuoi lasciare questa stanza ? [S-N]" 6; then
    keys Z
    sleep 3
    keys A B
    wait_for "Vuoi lasciare questa stanza ? [S-N]" 6
fi
echo "ok"
