# F2 in the window turns the sound off at once and on again, as the tune plays: SDL's disk
# driver writes the samples into a pipe that a reader here timestamps as they come; from a
# moment after the first F2 until the second nothing but silence comes, and the rest of the
# title tune sounds after it.
# Usage: window_mute.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/xsession.bash" "$1"

mkfifo "$work/device"
# Each read of the pipe as "seconds bytes loud", loud 1 when a byte is not 0; the driver opens
# the pipe again after the speaker has closed its idle device.
python3 -c '
import os, sys, time
with open(sys.argv[2], "w") as log:
    while True:
        fd = os.open(sys.argv[1], os.O_RDONLY)
        while data := os.read(fd, 65536):
            log.write(f"{time.time():.3f} {len(data)} {int(any(data))}\n")
            log.flush()
        os.close(fd)
' "$work/device" "$work/heard" &
reader=$!
trap 'kill $reader 2>/dev/null || true; cleanup' EXIT

# loud_between FROM TO: how many reads between the two moments held sound.
loud_between() { awk -v from="$1" -v to="$2" '$1 > from && $1 < to && $3 { n++ } END { print n + 0 }' "$work/heard"; }
now() { date +%s.%N; }

start_x 1024x768
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device" SDL_DISKAUDIODELAY=10
wait_window
deadline=$((SECONDS + 10))
until [ "$(loud_between 0 9999999999)" -gt 0 ]; do
    [ $SECONDS -lt $deadline ] || fail "the title tune never sounded"
    sleep 0.05
done

keys F2
off=$(now)
sleep 1.5
on=$(now)  # read before the key, so that no sound after it can fall inside the silence
keys F2
sleep 2.5  # the tune lasts 4.8 s

# The first F2 silences what sounds within a few device buffers; the reads of a busy machine
# may come a little after their sound.
muted=$(loud_between "$(echo "$off + 0.5" | bc)" "$on")
[ "$muted" = 0 ] || fail "$muted reads of sound while the sound was off"
heard=$(loud_between "$on" 9999999999)
[ "$heard" -gt 0 ] || fail "the tune did not sound again after the second F2"
kill -TERM "$game_pid"
wait_exit 5
[ "$status" = 143 ] || fail "SIGTERM: status $status, not 143"
echo "ok: $heard reads of sound after the second F2, none while off"
