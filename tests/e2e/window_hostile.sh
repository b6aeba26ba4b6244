# The window's start and end against hostile surroundings: a standard error closed, display
# servers that take the connection and never answer, a video driver that shows nothing, a
# backlog of keys ahead of a signal to stop, SIGPIPE, values far too long to quote whole.
# Each of these once left the game hanging with no window, deaf to signals, or ended it.
# Usage: window_hostile.sh GAME FAILING_CALLS_LIBRARY (the noisy library is built beside it)
source "$(dirname "$0")/lib/xsession.bash" "$1"
# A library that writes on stderr now and then, as audio and graphics libraries do.
noisy="$(dirname "$(realpath "${2:?the failing-calls library}")")/libnoisy_library.so"
# A sanitizer's runtime must come first among the preloaded libraries.
asan=$(ldd "$game" | awk '/libasan/ { print $3 }')
server_pid=""
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null; cleanup' EXIT
stages=(closed_stderr silent_servers no_display_driver queued_keys sigpipe long_values)

# now_ms: the wall clock in milliseconds.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# expect_one_line CASE TEXT SECONDS [VAR=value ...]: the game, with no terminal, says one line
# holding TEXT, shorter than 300 bytes, and ends with 1 within SECONDS.
expect_one_line() {
    local what=$1 text=$2 seconds=$3
    shift 3
    start_game "$@"
    wait_exit "$seconds"
    [ "$status" = 1 ] || fail "$what: status $status, not 1"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "$what: not one line on stderr: $(head -c 300 "$work/stderr")"
    [ "$(wc -c <"$work/stderr")" -lt 300 ] || fail "$what: $(wc -c <"$work/stderr") bytes on stderr"
    grep -qF -- "$text" "$work/stderr" || fail "$what: stderr does not say \"$text\": $(cat "$work/stderr")"
}

# The window comes, and SIGTERM ends it: the X connection is not on descriptor 2, where a
# library's message would go into the X protocol's stream.
stage_closed_stderr() {
    XDG_STATE_HOME="$(mktemp -d "$work/state.XXXXXX")" MISTERO_DISPLAY=window \
        LD_PRELOAD="${asan:+$asan:}$noisy" "$game" </dev/null >"$work/stdout" 2>&- &
    game_pid=$!
    wait_window
    kill -TERM "$game_pid"
    wait_exit 5
    [ "$status" = 143 ] || fail "stderr closed: SIGTERM gave status $status, not 143"
}

# Servers that accept and say nothing: an X server on its abstract unix socket, one on TCP,
# a Wayland compositor. The game gives up within its bound (3 s) with one line.
stage_silent_servers() {
    python3 - "$work" >"$work/silent" <<'PY' &
import os, select, socket, sys
held = []  # the connections taken, never answered nor closed
def listen(family, address):
    s = socket.socket(family)
    s.bind(address)
    s.listen(8)
    return s
for n in range(4000 + os.getpid() % 1000, 6000):
    try:
        unix = listen(socket.AF_UNIX, f"\0/tmp/.X11-unix/X{n}")
        tcp = listen(socket.AF_INET, ("127.0.0.1", 6000 + n))
        break
    except OSError:
        continue
wayland = listen(socket.AF_UNIX, f"{sys.argv[1]}/wayland-silent")
print(n, flush=True)
sys.stdout.close()
servers = [unix, tcp, wayland]
while True:
    for s in select.select(servers, [], [])[0]:
        held.append(s.accept()[0])
PY
    server_pid=$!
    local deadline=$((SECONDS + 10))
    until [ -s "$work/silent" ]; do
        [ $SECONDS -lt $deadline ] || fail "the silent servers did not start"
        sleep 0.05
    done
    local n
    n=$(cat "$work/silent")
    expect_one_line "a silent X server" "the display \":$n\" does not answer" 8 \
        DISPLAY=":$n"
    expect_one_line "a silent X server on TCP" "the display \"127.0.0.1:$n\" does not answer" 8 \
        DISPLAY="127.0.0.1:$n"
    expect_one_line "a silent Wayland compositor" "does not answer" 8 \
        -u DISPLAY XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=wayland-silent MISTERO_DISPLAY=window
    kill "$server_pid"
    server_pid=""
}

# SDL's evdev driver opens no window at all: refused, as the dummy one is.
stage_no_display_driver() {
    expect_one_line "the evdev driver" "cannot open a window: SDL finds no display" 10 \
        SDL_VIDEODRIVER=evdev
}

# A signal to stop behind thousands of keys queued while the game was stopped: it ends the
# game at once, where SDL reading the backlog took seconds.
stage_queued_keys() {
    start_game
    wait_window
    kill -STOP "$game_pid"
    local many
    many=$(printf 'a %.0s' $(seq 30000))
    # shellcheck disable=SC2086
    xdotool key --delay 0 $many
    kill -CONT "$game_pid"
    local began
    began=$(now_ms)
    kill -TERM "$game_pid"
    wait_exit 30
    local took=$(($(now_ms) - began))
    [ "$status" = 143 ] || fail "SIGTERM behind the keys: status $status, not 143"
    [ "$took" -lt 2000 ] || fail "SIGTERM behind the keys: the end took $took ms"
    echo "SIGTERM behind 30000 keys: $took ms"
}

# SIGPIPE (a closed pipe for stdout) does not end the window, as it does not end the terminal.
stage_sigpipe() {
    start_game
    wait_window
    kill -PIPE "$game_pid"
    sleep 0.5
    kill -0 "$game_pid" 2>/dev/null || { wait_exit 1; fail "SIGPIPE ended the game: status $status"; }
    kill -TERM "$game_pid"
    wait_exit 5
    [ "$status" = 143 ] || fail "SIGTERM after SIGPIPE: status $status, not 143"
}

# The outside text a message quotes is cut to its first 200 bytes.
stage_long_values() {
    local long
    long=$(head -c 100000 /dev/zero | tr '\0' x)
    expect_one_line "a long MISTERO_SCALE" 'MISTERO_SCALE must be "pixel" or "4:3"' 10 \
        MISTERO_SCALE="$long"
    expect_one_line "a long MISTERO_DISPLAY" 'MISTERO_DISPLAY must be "window" or "terminal"' 10 \
        MISTERO_DISPLAY="$long"
    expect_one_line "a long display's name" "cannot open a window on the display" 10 \
        DISPLAY="$long:0"
}

start_x 1024x768
run_stages
echo "ok"
