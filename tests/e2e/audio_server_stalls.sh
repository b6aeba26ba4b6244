# A sound server that takes the connection and never answers holds the audio library for half a
# minute; the game ends all the same within moments of Ctrl+C or SIGTERM, its process gone, with
# the usual status and the terminal as it was.
# Usage: audio_server_stalls.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/session.bash" "$1"

# The server, on the sockets where PulseAudio's and PipeWire's libraries look for theirs; it
# notes each connection it takes.
run=$work/run
mkdir -m 700 "$run" "$work/home"
python3 - "$run" "$work/accepted" <<'EOF' &
import os, select, socket, sys
run, accepted = sys.argv[1], sys.argv[2]
listeners = []
for path in (os.path.join(run, "pulse", "native"), os.path.join(run, "pipewire-0")):
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(16)
    listeners.append(listener)
kept = []
while True:
    for listener in select.select(listeners, [], [])[0]:
        kept.append(listener.accept()[0])
        with open(accepted, "a") as f:
            f.write(listener.getsockname() + "\n")
EOF
server=$!
trap 'kill $server 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 150); do [ -S "$run/pipewire-0" ] && break; sleep 0.1; done

# ends_in END: sends the end (C-c as a key, or a signal's name) to the game, and prints the
# seconds until its process has gone.
ends_in() {
    python3 - "$(game_pid)" "$socket" "$1" <<'EOF'
import os, select, signal, subprocess, sys, time
pid, socket_name, end = int(sys.argv[1]), sys.argv[2], sys.argv[3]
gone = os.pidfd_open(pid)
start = time.monotonic()
if end == "C-c":
    subprocess.run(["tmux", "-L", socket_name, "-f", "/dev/null", "send-keys", "-t", "game", "C-c"],
                   check=True)
else:
    os.kill(pid, getattr(signal, "SIG" + end))
select.select([gone], [], [], 60)
print(f"{time.monotonic() - start:.3f}")
EOF
}

for end in C-c TERM; do
    rm -f "$work/accepted"
    restart_game env -u SDL_AUDIODRIVER -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u PULSE_CLIENTCONFIG \
        -u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR XDG_RUNTIME_DIR="$run" HOME="$work/home"
    wait_for "PC IBM VERSION 2.0" 10
    for _ in $(seq 150); do grep -q pulse "$work/accepted" 2>/dev/null && break; sleep 0.1; done
    grep -q pulse "$work/accepted" 2>/dev/null || fail "the game never called on the server"
    sleep 0.5  # well inside the library's wait for an answer
    seconds=$(ends_in $end)
    echo "after $end the game's process was gone in $seconds s"
    status=$(wait_exit 10)
    [ "$end" = C-c ] && expected=130 || expected=143
    [ "$status" = "$expected" ] || fail "after $end: status $status, not $expected"
    expect_terminal_restored
    # Moments, not the library's half minute; what the end costs is the benchmark's to measure,
    # and a loaded machine may take a few seconds.
    python3 -c "import sys; sys.exit(0 if float('$seconds') < 5 else 1)" ||
        fail "after $end the game took $seconds s to end"
done
echo "ok"
