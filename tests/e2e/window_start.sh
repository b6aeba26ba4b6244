# Which display the game takes, and how it says it has none: with no terminal the window
# opens where there is a display, at the largest whole scale of the 4:3 picture that fits;
# without one, or with only SDL's invisible drivers, or with a display nobody serves, one
# line on stderr and status 1, and never an invisible window. MISTERO_DISPLAY forces the
# choice; a wrong value of it or of MISTERO_SCALE is named.
source "$(dirname "$0")/lib/xsession.bash" "$1"

# expect_error CASE TEXT [VAR=value ...]: the game, with no terminal, says TEXT and ends with 1.
expect_error() {
    local what=$1 text=$2
    shift 2
    start_game "$@"
    wait_exit 10
    [ "$status" = 1 ] || fail "$what: status $status, not 1"
    [ ! -s "$work/stdout" ] || fail "$what: wrote on stdout"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "$what: not one line on stderr: $(cat "$work/stderr")"
    grep -qF -- "$text" "$work/stderr" || fail "$what: stderr does not say \"$text\": $(cat "$work/stderr")"
}

start_x 1024x768

expect_error "no display" "terminal" -u DISPLAY -u WAYLAND_DISPLAY
expect_error "a display nobody serves" 'cannot open a window on the display ":65535"' \
    DISPLAY=:65535
expect_error "only the dummy driver" "cannot open a window: SDL finds no display" \
    SDL_VIDEODRIVER=dummy
expect_error "only the offscreen driver" "cannot open a window: SDL finds no display" \
    SDL_VIDEODRIVER=offscreen
expect_error "the window forced with no display" \
    "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set" \
    -u DISPLAY -u WAYLAND_DISPLAY MISTERO_DISPLAY=window
expect_error "the terminal forced" "interactive terminal" MISTERO_DISPLAY=terminal
expect_error "a display of no kind" 'MISTERO_DISPLAY must be "window" or "terminal", not "tv"' \
    MISTERO_DISPLAY=tv
expect_error "a scale of no kind" 'MISTERO_SCALE must be "pixel" or "4:3", not "2x"' \
    MISTERO_SCALE=2x
! xdotool search --name 'Mistero' >/dev/null || fail "a window was left on the display"

# With a display and no terminal, the window: the 4:3 picture as large as fits 1024x768 (no
# window manager, so no frame) takes all of it.
start_game
wait_window
wait_size 1024x768
kill -TERM "$game_pid"
wait_exit 10
[ "$status" = 143 ] || fail "SIGTERM: status $status, not 143"
echo "ok"
