# The window comes back where and as large as the player left it: resized and moved, closed,
# started again. The place is kept in the state folder as the kept copy is (folder 0700, file
# 0600); a place off a desktop smaller since comes back wholly on it, a file that is no place
# leaves the window at its first size, and a window closed full screen comes back full screen.
source "$(dirname "$0")/lib/xsession.bash" "$1"
stages=(moved desktop full_screen)
start_x 1280x1024
state="$work/kept-state"
place="$state/mistero/window-place"

# geometry: "X Y WIDTH HEIGHT" of the window, as the X server has it.
geometry() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x, y, w, h }'
}
# expect_geometry "X Y WIDTH HEIGHT": until the window is there.
expect_geometry() {
    local deadline=$((SECONDS + 10))
    until [ "$(geometry)" = "$1" ]; do
        [ $SECONDS -lt $deadline ] || fail "the window at $(geometry), not $1"
        sleep 0.1
    done
}
# start_drawn: the game started on the kept state, its first screen drawn.
start_drawn() {
    start_game XDG_STATE_HOME="$state"
    wait_window
    wait_colour ff5555 15  # the light red of "Quanti giocatori [1-6]": the game is drawn
}
close_and_end() {
    close_window
    wait_exit 10
}
# keep LINE: the file of the window's place as a game kept it, or as someone wrote it.
keep() {
    mkdir -p -m 700 "$state/mistero"
    printf '%s\n' "$1" >"$place"
}

stage_moved() {
    # At its first size (4:3, the largest that fits 1280x1024), resized and moved by the player.
    start_drawn
    expect_geometry "0 32 1280 960"
    timeout 5 xdotool windowsize --sync "$wid" 800 600 || fail "no resize"
    timeout 5 xdotool windowmove --sync "$wid" 100 50 || fail "no move"
    expect_geometry "100 50 800 600"
    close_and_end
    [ -f "$place" ] && [ ! -L "$place" ] || fail "no window place kept in $place"
    [ "$(stat -c %a "$state/mistero")" = 700 ] || fail "the folder is $(stat -c %a "$state/mistero")"
    [ "$(stat -c %a "$place")" = 600 ] || fail "the file is $(stat -c %a "$place")"
    [ -z "$(find "$state/mistero" -name '*window-place-*')" ] || fail "a temporary file was left"

    start_drawn
    expect_geometry "100 50 800 600"
    shot "$work/again.xwd"
    [ "$(pictures size "$work/again.xwd")" = 800x600 ] || fail "the picture is not 800x600"
    close_and_end
}

stage_desktop() {
    # Kept on a larger desktop, off this one: back wholly on it, no larger than it.
    keep "mistero-window 1 1900 1500 1600 1200 0"
    start_drawn
    expect_geometry "0 0 1280 1024"
    close_and_end
    keep "mistero-window 1 1000 900 800 600 0"
    start_drawn
    expect_geometry "480 424 800 600"
    close_and_end
    # No place in the file: the first size.
    keep "mistero-window 1 100 50 80000 600 0"
    start_drawn
    expect_geometry "0 32 1280 960"
    close_and_end
}

stage_full_screen() {
    # Under a window manager, which makes a window full screen.
    start_openbox
    local x y
    keep "mistero-window 1 100 80 800 600 0"
    start_drawn
    read -r x y _ <<<"$(geometry)"
    expect_geometry "$x $y 800 600"
    keys F11
    expect_geometry "0 0 1280 1024"
    close_and_end
    [ "$(cat "$place")" = "mistero-window 1 $x $y 800 600 1" ] || fail "kept: $(cat "$place")"
    # Full screen again, and out of it the window the player had.
    start_drawn
    expect_geometry "0 0 1280 1024"
    keys F11
    expect_geometry "$x $y 800 600"
    close_and_end
}

run_stages
echo "ok"
