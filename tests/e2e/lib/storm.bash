# Shared by the storm scripts: a new game played on to one of its stages, each stage a test of
# its own (lib/stages.bash).
# Usage in a script, after session.bash: source "$(dirname "$0")/lib/storm.bash"

stages=(title players codes check move help actions)

# reach STAGE: a new game, played on to the stage.
reach() {
    restart_game
    wait_for "PC IBM VERSION 2.0" 5
    [ "$1" = title ] && return
    wait_for "Quanti giocatori [1-6]" 12
    [ "$1" = players ] && return
    keys 1
    wait_for "INSERIMENTO CODICI SEGRETI"
    [ "$1" = codes ] && return
    keys a b
    wait_for "Giocatore numero 1 inserisci il tuo codice segreto."
    [ "$1" = check ] && return
    keys A B
    wait_for "Vuoi lasciare questa stanza ? [S-N]"
    [ "$1" = move ] && return
    if [ "$1" = help ]; then
        keys F1
        wait_for "- OPZIONE D\` AIUTO (Tasto F1) -" 5
        return
    fi
    keys N
    wait_for "Premi un tasto per continuare." 10
    keys x
    wait_for "Scegli l\`opzione"
}
