# A two-player game ended by Ctrl+C in its third turn is taken up at the next start: new
# codes, then the kept turn from its code check. The copy lives in the state folder, 0700 and
# 0600, and a game taken up and ended by its verdict leaves none.
source "$(dirname "$0")/lib/session.bash" "$1"

stages=(kept verdict)
state="$work/state"
copy="$state/mistero/interrupted-game"

# Through two turns to the third's code check, then Ctrl+C; taken up with new codes, the old
# one refused.
stage_kept() {
    start_game XDG_STATE_HOME="$state"
    wait_for "PC IBM VERSION 2.0" 10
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
    [ "$(wait_exit 10)" = 130 ] || fail "Ctrl+C did not end the game"
    expect_terminal_restored

    # The next start offers the game, then takes it up with new codes.
    restart_game XDG_STATE_HOME="$state"
    wait_for "- PARTITA INTERROTTA -" 10
    wait_for "2 giocatori, turno 3, giocatore numero 1."
    keys s
    wait_for "INSERIMENTO CODICI SEGRETI"
    keys e f g h
    wait_for "Giocatore numero 1 inserisci il tuo codice segreto."
    keys a b
    wait_for "CODICE ERRATO RIPETERE" 10  # the old code was never kept
    wait_for "Giocatore numero 1 inserisci il tuo codice segreto." 10
    keys e f
    wait_for "Vuoi lasciare questa stanza ? [S-N]"
}

# A one-player game ended by Ctrl+C at its first code check, taken up: its player accuses
# falsely and is out, and the verdict leaves no copy.
stage_verdict() {
    start_game XDG_STATE_HOME="$state"
    wait_for "PC IBM VERSION 2.0" 10
    keys x 1
    wait_for "INSERIMENTO CODICI SEGRETI" 15
    keys a b
    wait_for "Giocatore numero 1 inserisci il tuo codice segreto."
    [ -f "$copy" ] || fail "no copy at the first turn's start"
    keys C-c
    [ "$(wait_exit 10)" = 130 ] || fail "Ctrl+C did not end the game"

    restart_game XDG_STATE_HOME="$state"
    wait_for "1 giocatore, turno 1, giocatore numero 1." 10
    keys s
    wait_for "INSERIMENTO CODICI SEGRETI"
    keys e f
    wait_for "Giocatore numero 1 inserisci il tuo codice segreto."
    keys e f
    wait_for "Vuoi lasciare questa stanza ? [S-N]"
    keys n
    wait_for "Premi un tasto per continuare."
    keys x 7 1 0 Enter 1 Enter 1 Enter 1 Enter
    wait_for "Nessun giocatore ha risolto il caso." 30
    [ "$(wait_exit 30)" = 0 ] || fail "the game did not end with its verdict"
    [ ! -e "$copy" ] || fail "a copy is left after the verdict"
}

run_stages
echo "ok"
