# Each screen of a first turn, help included, under several terminal types side by side in
# tmux: drawn change by change it must be cell for cell, colours too, what a full redraw of
# it draws, and its text the same under every type.
#
# tmux captures a blank with its colour only before the last character of its row, so a mark
# is written straight to the pane's terminal in the last column of every row before each
# capture; the full redraw comes from resizing the window and back.
source "$(dirname "$0")/lib/session.bash" "$1"

# name TERM columns rows
panes=(
    "xterm xterm-256color 80 25"
    "screen screen 80 25"
    "vt100 vt100 80 25"
    "linux linux 80 25"
    "tmux tmux-256color 80 25"
    "narrow xterm-256color 81 25"
    "wide xterm-256color 100 31"
)
names=()
for p in "${panes[@]}"; do
    read -r name term columns rows <<<"$p"
    names+=("$name")
    tmx new-session -d -s "$name" -x "$columns" -y "$rows" \
        "env TERM=$term LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy '$game' 2>'$work/$name.stderr'; sleep 600"
    tmx set-option -t "$name" remain-on-exit on >/dev/null
done

size_of() { for p in "${panes[@]}"; do read -r n _ c r <<<"$p"; [ "$n" = "$1" ] && echo "$c $r"; done; }

# A mark at the end of every row of each pane, written to its terminal; the cursor, its
# colours and its character set saved and restored around them.
mark_all() {
    local name columns rows marks r
    for name in "${names[@]}"; do
        read -r columns rows < <(size_of "$name")
        marks=""
        for ((r = 1; r <= rows; r++)); do marks+="\\e[$r;${columns}H|"; done
        printf "\\e7\\e[0m$marks\\e8" >"$(tmx display -p -t "$name" '#{pane_tty}')"
    done
    sleep 0.3
}

# The cells of a capture, one row a line, as they look: each character with its colours and
# attributes, each blank with its ground only (a blank's foreground and boldness never show).
cells() {
    perl -CSD -ne '
        BEGIN { ($fg, $bg, $bold, $rev) = (-1, -1, 0, 0) }
        chomp;
        $out = "";
        while (/\G(?:\e\[([0-9;]*)m|(.))/gc) {
            if (defined $2) {
                $out .= $2 eq " " ? "[ $bg $rev]" : "[$2 $fg $bold $bg $rev]";
                next;
            }
            @p = map { $_ eq "" ? 0 : $_ } split /;/, $1, -1;
            @p = (0) unless @p;
            for ($i = 0; $i < @p; $i++) {
                $n = $p[$i];
                if ($n == 0) { ($fg, $bg, $bold, $rev) = (-1, -1, 0, 0) }
                elsif ($n == 1) { $bold = 1 }
                elsif ($n == 22) { $bold = 0 }
                elsif ($n == 7) { $rev = 1 }
                elsif ($n == 27) { $rev = 0 }
                elsif ($n >= 30 && $n <= 37) { $fg = $n - 30 }
                elsif ($n == 39) { $fg = -1 }
                elsif ($n >= 40 && $n <= 47) { $bg = $n - 40 }
                elsif ($n == 49) { $bg = -1 }
                elsif ($n >= 90 && $n <= 97) { $fg = $n - 82 }
                elsif ($n >= 100 && $n <= 107) { $bg = $n - 92 }
                elsif (($n == 38 || $n == 48) && $p[$i + 1] == 5) {
                    if ($n == 38) { $fg = $p[$i + 2] } else { $bg = $p[$i + 2] }
                    $i += 2;
                }
            }
        }
        print "$out\n";
    '
}

wait_all() {
    local text=$1 deadline=$((SECONDS + ${2:-15})) name
    for name in "${names[@]}"; do
        until [[ $(tmx capture-pane -p -t "$name") == *"$text"* ]]; do
            [ $SECONDS -lt $deadline ] || {
                tmx capture-pane -p -t "$name" >&2
                echo "FAIL: \"$text\" did not appear under $name" >&2
                exit 1
            }
            sleep 0.2
        done
    done
    sleep 0.5  # and whatever follows it in the same frame
}

keys_all() {
    local k name
    for k in "$@"; do
        for name in "${names[@]}"; do tmx send-keys -t "$name" "$k"; done
        sleep 0.3
    done
}

# check WHAT: every pane as drawn so far against its full redraw; the text against the first.
check() {
    local what=$1 name columns rows
    mark_all
    for name in "${names[@]}"; do tmx capture-pane -p -e -N -t "$name" >"$work/$name.changed"; done
    for name in "${names[@]}"; do
        read -r columns rows < <(size_of "$name")
        tmx resize-window -t "$name" -x $((columns + 1)) -y "$rows"
    done
    sleep 0.5
    for name in "${names[@]}"; do
        read -r columns rows < <(size_of "$name")
        tmx resize-window -t "$name" -x "$columns" -y "$rows"
    done
    sleep 0.7
    mark_all
    for name in "${names[@]}"; do
        tmx capture-pane -p -e -N -t "$name" >"$work/$name.redrawn"
        if ! diff <(cells <"$work/$name.redrawn") <(cells <"$work/$name.changed") >/dev/null; then
            echo "FAIL: $what under $name differs from its full redraw (< redrawn, > as changed):" >&2
            diff <(cat -v "$work/$name.redrawn") <(cat -v "$work/$name.changed") >&2
            exit 1
        fi
        sed 's/\x1b\[[0-9;]*m//g; s/\x0e\|\x0f//g' "$work/$name.changed" >"$work/$name.text"
    done
    for name in xterm screen vt100 linux tmux; do
        diff "$work/xterm.text" "$work/$name.text" >"$work/diff" || {
            echo "FAIL: the text of $what under $name is not that under xterm-256color:" >&2
            cat "$work/diff" >&2
            exit 1
        }
    done
}

# step STAGE KEYS TEXT SECONDS [WHAT]: the keys, then the text awaited; WHAT is checked when
# STAGE is chosen. Each stage plays the steps of those before it on its way, unchecked.
step() {
    local stage=$1 keys=$2 text=$3 seconds=$4 what=${5:-}
    stage_reached "$stage" || return 0
    keys_all $keys
    wait_all "$text" "$seconds"
    if [ -n "$what" ] && stage_chosen "$stage"; then check "$what"; fi
}

stages=(codes help move options)
choose_stages
wait_all "Quanti giocatori [1-6]" 15
step codes 1 "INSERIMENTO CODICI SEGRETI" 15 "the registration"
step codes "a b" "Giocatore numero 1 inserisci il tuo codice segreto." 15 "the code check"
step codes "A B" "Vuoi lasciare questa stanza ? [S-N]" 15 "the movement screen"
step help M-h "Benvenuto a Villa Arcenti." 8 "the first help page"
step help x "Inoltre devi trovare anche il corpo della vittima." 15 "the second help page"
step help Escape "Vuoi lasciare questa stanza ? [S-N]" 15 "the movement screen after the help"
step move N "Premi un tasto per continuare." 10 "the move's outcome"
step move x "Scegli l\`opzione" 15 "the options"
step options M-h "Benvenuto a Villa Arcenti." 8
step options Escape "Scegli l\`opzione" 15 "the options after the help"
for name in "${names[@]}"; do
    [ ! -s "$work/$name.stderr" ] || fail "$name wrote: $(cat "$work/$name.stderr")"
done
echo "ok"
