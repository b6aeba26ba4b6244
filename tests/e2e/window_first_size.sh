# The window's first size and its least, under a window manager that frames its windows
# (openbox) on a 1920x1080 screen: the window and its frame wholly on the screen, the picture
# at the largest whole multiple that fits with the frame (the 4:3 picture once, square pixels
# twice), and a resize to 100x50 ending at the picture's size at 1x.
source "$(dirname "$0")/lib/xsession.bash" "$1"

start_x 1920x1080
start_openbox

# geometry: "X Y WIDTH HEIGHT" of the window inside its frame, and "LEFT RIGHT TOP BOTTOM"
# of the frame, in $inside and $frame.
geometry() {
    inside=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x, y, w, h }')
    frame=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',')
}

# expect_placed WIDTHxHEIGHT: until the window is that size with its frame on the screen.
expect_placed() {
    local deadline=$((SECONDS + 30)) x y w h left right top bottom
    for (( ; ; )); do
        geometry
        read -r x y w h <<<"$inside"
        read -r left right top bottom <<<"${frame:-0 0 0 0}"
        if [ "${w}x${h}" = "$1" ] && [ -n "$frame" ] && [ $((x - left)) -ge 0 ] &&
            [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 1920 ] &&
            [ $((y + h + bottom)) -le 1080 ]; then
            return
        fi
        [ $SECONDS -lt $deadline ] ||
            fail "not $1 on the screen: the window at $inside, its frame $frame"
        sleep 0.1
    done
}

# resize WIDTH HEIGHT: as a user drags the frame, until the window's size has changed.
resize() { timeout 5 xdotool windowsize --sync "$wid" "$1" "$2" || fail "no resize to $1x$2"; }

# check SIZE LEAST [ENV_ARGUMENT ...]: the game's first place, then a resize to 100x50 from a
# larger size.
check() {
    local size=$1 least=$2 top
    shift 2
    start_game "$@"
    wait_window
    expect_placed "$size"
    read -r _ _ top _ <<<"$frame"
    [ "$top" -gt 0 ] || fail "openbox drew no frame: $frame"
    shot "$work/first.xwd"
    [ "$(pictures size "$work/first.xwd")" = "$size" ] ||
        fail "the picture is $(pictures size "$work/first.xwd"), not $size"
    wait_colour ff5555 15  # the light red of "Quanti giocatori [1-6]": the game is drawn
    resize 1000 700
    resize 100 50
    expect_placed "$least"
    kill -TERM "$game_pid"
    wait_exit 5
    [ "$status" = 143 ] || fail "SIGTERM: status $status, not 143"
}

# openbox's frame is 25 pixels high: the 4:3 picture takes what is left of the 1080 lines,
# square pixels the largest whole multiple that fits (2x).
check 1404x1053 720x540
check 1440x800 720x400 MISTERO_SCALE=pixel
echo "ok"
