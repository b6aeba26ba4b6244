# With a real PulseAudio server (the benchmark's own, on a null sink), the game plays through it:
# when PULSE_SERVER names it, and when only its socket in XDG_RUNTIME_DIR says it is there.
# Usage: audio_real_server.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/session.bash" "$1"
tools=$(realpath "$(dirname "$0")/../../tools")
if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
    echo "skipped: pulseaudio and pactl are not installed (tools/ensure-deps.sh bench)"
    exit 0
fi

# The server lives as long as this helper, which gives its socket once it answers.
python3 - "$tools" "$work/socket" <<'EOF' &
import os, signal, sys, time
sys.path.insert(0, sys.argv[1])
from sound_server import SoundServer
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
with SoundServer() as server:
    with open(sys.argv[2] + ".new", "w") as f:
        f.write(server.socket() if server.process else "")
    os.replace(sys.argv[2] + ".new", sys.argv[2])
    while server.process:
        time.sleep(1)
EOF
helper=$!
trap 'kill $helper 2>/dev/null || true; wait $helper 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do [ -e "$work/socket" ] && break; sleep 0.1; done
server_socket=$(cat "$work/socket" 2>/dev/null) || true
[ -n "$server_socket" ] || fail "the sound server did not start"
mkdir -p -m 700 "$work/home" "$work/run/pulse"
ln -s "$server_socket" "$work/run/pulse/native"

plays() {
    local inputs
    inputs=$(PULSE_SERVER="unix:$server_socket" HOME="$work/home" pactl list sink-inputs) &&
        [[ $inputs == *"application.process.id = \"$1\""* ]]
}

while read -r way environment; do
    restart_game env -u SDL_AUDIODRIVER -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u PULSE_CLIENTCONFIG \
        -u XDG_RUNTIME_DIR HOME="$work/home" "${environment//@/$work}"
    wait_for "PC IBM VERSION 2.0" 10
    pid=$(game_pid)
    for _ in $(seq 150); do plays "$pid" && break; sleep 0.1; done
    plays "$pid" || fail "$way: the game has no stream on the server"
    keys C-c
    status=$(wait_exit 10)
    [ "$status" = 130 ] || fail "$way: status $status, not 130"
done <<CASES
named PULSE_SERVER=unix:$server_socket
found XDG_RUNTIME_DIR=@/run
CASES
echo "ok"
