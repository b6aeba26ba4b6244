# SDL2 is loaded at run time, only for what needs it: the program links no SDL2; with no sound
# server, no sound card and no driver named, the title comes with no SDL2 mapped; a driver
# named loads it (on the speaker's thread). With SDL2 broken the terminal's game plays silently,
# and the window says so in one line and ends with status 1.
# Usage: sdl_at_run_time.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/session.bash" "$1"

needed=$(readelf -d "$game" | grep NEEDED)
[[ $needed != *libSDL2* ]] || fail "the program links SDL2: $needed"

# maps_sdl: how many of the game's mappings are of SDL2, at its title.
maps_sdl() {
    wait_for "PC IBM VERSION 2.0" 10
    grep -c 'libSDL2' "/proc/$(game_pid)/maps" || true
}
end_game() {
    keys C-c
    status=$(wait_exit 10)
    [ "$status" = 130 ] || fail "exit status $status, not 130"
    [ ! -s "$work/stderr" ] || fail "wrote on stderr: $(cat "$work/stderr")"
}

# No server to find: nothing named, and a home and runtime folder without one.
no_server="env -u SDL_AUDIODRIVER -u PULSE_SERVER -u PULSE_RUNTIME_PATH -u PULSE_CLIENTCONFIG \
-u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR HOME=$work XDG_RUNTIME_DIR=$work"
has_card=""
if [ -d /dev/snd ] && grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
    has_card=1
fi
if [ -S /var/run/pulse/native ] || [ -n "$has_card" ]; then
    echo "skipped the start without SDL2: this machine has a sound card or a system-wide server"
else
    restart_game "$no_server"
    [ "$(maps_sdl)" = 0 ] || fail "SDL2 is mapped at the title with nothing to play on"
    end_game
fi

restart_game SDL_AUDIODRIVER=dummy
mapped=$(maps_sdl)
[ "$mapped" -gt 0 ] || fail "SDL2 is not mapped at the title with SDL's dummy driver"
end_game

# SDL2 broken: /dev/null over it, in a mount namespace of the game's own.
# The first one listed; awk reads to the end, since an early exit would end ldconfig on SIGPIPE.
sdl=$(ldconfig -p | awk '/libSDL2-2\.0\.so\.0 / && !found { found = $NF } END { print found }')
if [ -z "$sdl" ] || ! unshare -m --propagation private mount --bind /dev/null "$sdl" 2>/dev/null; then
    echo "skipped the broken SDL2: no mount namespace here (root and unshare are needed)"
    echo "ok"
    exit 0
fi
cat > "$work/broken_sdl" <<SCRIPT
#!/bin/sh
mount --bind /dev/null '$sdl' || exit 97
exec "\$@"
SCRIPT
chmod +x "$work/broken_sdl"
broken="unshare -m --propagation private $work/broken_sdl"

restart_game SDL_AUDIODRIVER=dummy "$broken"
wait_for "Quanti giocatori [1-6]" 12
end_game

status=0
MISTERO_DISPLAY=window DISPLAY=:0 $broken "$game" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "the window with SDL2 broken ended with $status, not 1"
[ "$(wc -l <"$work/err")" = 1 ] || fail "the window with SDL2 broken said: $(cat "$work/err")"
grep -q "^mistero: cannot open a window.*cannot load SDL2" "$work/err" ||
    fail "the window with SDL2 broken said: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "wrote on stdout: $(cat "$work/out")"
echo "ok"
