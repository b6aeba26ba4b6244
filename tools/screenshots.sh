#!/usr/bin/env bash
# Makes the README's pictures from the real game: runs build/mistero in tmux at 80x25,
# plays to the title and to a turn screen, captures them with their colours and turns the
# captures into PNG files in docs/images/.
#   usage: tools/screenshots.sh [path/to/mistero]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/mistero}
out=docs/images
socket=mistero-pictures-$$
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

wait_for() {  # text, timeout in seconds
    for _ in $(seq $(( $2 * 10 ))); do
        [[ $(tmux_ capture-pane -p -t game) == *"$1"* ]] && return 0
        sleep 0.1
    done
    echo "screenshots: '$1' did not appear" >&2
    exit 1
}

snap() {  # name
    tmux_ capture-pane -p -e -t game > "$out/$1.ans"
    /usr/bin/python3 tools/ansi_to_png.py "$out/$1.ans" "$out/$1.png"
    rm "$out/$1.ans"
}

mkdir -p "$out"
tmux_ new-session -d -x 80 -y 25 -s game "LANG=C.UTF-8 TERM=xterm-256color $binary"
wait_for "Quanti giocatori" 15
sleep 0.6
snap title
tmux_ send-keys -t game 1
wait_for "INSERIMENTO CODICI SEGRETI" 5
tmux_ send-keys -t game A B
wait_for "codice segreto." 5
tmux_ send-keys -t game A B
wait_for "Vuoi lasciare" 5
# West into the corridor, then on the next turn north into the pantry with its keys.
tmux_ send-keys -t game S O
wait_for "Premi un tasto" 5
tmux_ send-keys -t game x
wait_for "Scegli l" 5
tmux_ send-keys -t game 1
wait_for "Resti fermo" 5
tmux_ send-keys -t game x
wait_for "codice segreto." 10
tmux_ send-keys -t game A B
wait_for "Vuoi lasciare" 5
tmux_ send-keys -t game S N
wait_for "Premi un tasto" 5
sleep 0.3
snap turn
echo "screenshots: $out/title.png $out/turn.png"
