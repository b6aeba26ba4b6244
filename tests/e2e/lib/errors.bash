# Shared by the end-to-end libraries: under set -e a script that ends on a failing command says
# which one, where, and from which functions, instead of ending without a word. Needs set -E
# (errtrace), so that the trap reaches into functions; the script's EXIT trap still runs after.

# report_failure STATUS COMMAND: on stderr, the failing command with its file and line, and the
# calls that led to it. Silent where the shell goes on (a command substitution's subshell, which
# runs without -e).
report_failure() {
    local status=$1 command=$2 i
    [[ $- == *e* ]] || return 0
    echo "FAIL: ${BASH_SOURCE[1]}:${BASH_LINENO[0]}: \`$command' ended with status $status" >&2
    for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
        echo "  in ${FUNCNAME[i]}, called at ${BASH_SOURCE[i + 1]}:${BASH_LINENO[i]}" >&2
    done
}
trap 'report_failure $? "$BASH_COMMAND"' ERR
