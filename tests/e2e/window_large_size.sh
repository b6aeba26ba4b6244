# A window made far larger than any screen (as a tool can, with no window manager to stop
# it) is made its largest size again, the picture drawn anew at that size; the game's memory
# stays bounded, and Ctrl+C still ends it at once.
source "$(dirname "$0")/lib/xsession.bash" "$1"

# A screen of the window's largest size, so that the whole window can be shot.
start_x 3840x2880
start_game
wait_window
xdotool windowsize "$wid" 1000 750
wait_size 1000x750
wait_colour ff5555 15  # the light red of "Quanti giocatori [1-6]": the game is drawn
xdotool windowsize "$wid" 32767 32767
wait_size 3840x2880
wait_colour ff5555
rss=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
# The sanitizers' shadow and quarantine take their own share; the fault held gigabytes.
most=64
[[ $(ldd "$game") == *libasan* ]] && most=256
[ "$rss" -lt $((most * 1024)) ] || fail "the game's peak memory is $rss KiB, not under $most MiB"

started=$(date +%s%N)
xdotool key ctrl+c
wait_exit 5
took=$((($(date +%s%N) - started) / 1000000))
[ "$status" = 130 ] || fail "Ctrl+C: status $status, not 130"
# At once: the fault this guards against held the game for many seconds; a loaded machine
# can stretch a quick end past a second (1.3 s seen), the key's own delivery included.
[ "$took" -lt 3000 ] || fail "Ctrl+C took $took ms to end the game"
echo "ok (peak memory $((rss / 1024)) MiB, Ctrl+C ended it in $took ms)"
