# Without sound the game opens no audio device at all, and every pause keeps its length: with
# SDL's disk driver, the game with sound writes its tunes into the driver's file and shows the
# player count once the title tune and its pause are over (7 s); with MISTERO_SOUND=off or
# --mute no file is ever made, and the count shows after the same time.
# Usage: mute.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/session.bash" "$1"
export SDL_AUDIODRIVER=disk

# The title tune (4825 ms) and the pause after it (2200 ms).
title_ms=7025

# title_ms_of NAME [ARGUMENT...]: the game started with the arguments before it; the time from
# its start to the player count, in ms, once Ctrl+C has ended it with the terminal restored.
title_ms_of() {
    local name=$1
    shift
    rm -f "$work/$name.raw"
    # The clock read before the game can start: once tmux has returned, the game may already
    # have been running for a few ms, and the lower bound below would not hold.
    stop_server
    local began
    began=$(date +%s%3N)
    restart_game SDL_DISKAUDIOFILE="$work/$name.raw" "$@"
    wait_for "Quanti giocatori [1-6]" 20
    local ended
    ended=$(date +%s%3N)
    keys C-c
    local status
    status=$(wait_exit 5)
    [ "$status" = 130 ] || fail "$name: status $status, not 130"
    expect_terminal_restored
    [ ! -s "$work/stderr" ] || fail "$name: wrote on stderr: $(cat "$work/stderr")"
    echo $((ended - began))
}

# A file of the disk driver with a sample that is not silence.
sounded() { [ -s "$1" ] && ! cmp -s -n "$(stat -c %s "$1")" "$1" /dev/zero; }

with_sound=$(title_ms_of sound)
sounded "$work/sound.raw" || fail "with sound, the disk driver's file holds no tune"
muted=$(title_ms_of muted MISTERO_SOUND=off)
[ ! -e "$work/muted.raw" ] || fail "MISTERO_SOUND=off opened the audio device"
# The option, through a shell that puts it after the game's path.
option=$(title_ms_of option sh -c "'exec \"\$0\" --mute'")
[ ! -e "$work/option.raw" ] || fail "--mute opened the audio device"

echo "to the player count: ${with_sound} ms with sound, ${muted} ms with MISTERO_SOUND=off," \
    "${option} ms with --mute"
for ms in "$muted" "$option"; do
    # Never sooner than the tune and its pause; no later than the run with sound, give or take
    # the screen's polling. (Sooner than with sound is no fault: opening the audio device may
    # hold a loaded machine's game up, and the floor above already holds the pauses' length.)
    [ "$ms" -ge "$title_ms" ] || fail "without sound the player count came after $ms ms"
    [ $((ms - with_sound)) -le 600 ] ||
        fail "without sound the player count came after $ms ms, with sound $with_sound ms"
done
echo "ok"
