# With no sound server anywhere, the game writes nothing on disk while it looks for one: no
# directory in its home, none for the audio library's runtime, nothing in /tmp, whether the home
# and the runtime directory are there, missing or read-only. Every system call that makes a file
# is traced from the start to the title and the end by Ctrl+C; none may succeed.
# Usage: audio_no_files.sh GAME FAILING_CALLS_LIBRARY
source "$(dirname "$0")/lib/session.bash" "$1"
command -v strace >/dev/null || fail "strace is needed (apt-get install strace)"
if [ -S /var/run/pulse/native ]; then
    echo "skipped: a system-wide sound server runs here, so no case is without a server"
    exit 0
fi

# As root every directory is writable: the game runs as nobody then, as a player would.
as_player=""
if [ "$(id -u)" = 0 ]; then
    as_player="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
owned() { [ -z "$as_player" ] || chown -R 65534:65534 "$@"; }

# Every call that makes a directory entry, and the opens that may.
calls=creat,open,openat,openat2,mkdir,mkdirat,mknod,mknodat,symlink,symlinkat,link,linkat
calls=$calls,rename,renameat,renameat2,bind
made() {
    grep -E '^[0-9]+ +((creat|mkdir|mkdirat|mknod|mknodat|symlink|symlinkat|link|linkat|rename|renameat|renameat2)\(|(open|openat|openat2)\(.*O_(CREAT|TMPFILE)|bind\(.*sun_path=")' "$1" || true
}
# The tree under a directory; the audio library's runtime directories in /tmp, by a pattern
# that looks at no other entry (other tests make and remove theirs there meanwhile).
tree() { find "$1" -printf '%P %y %m %l\n' | sort; }
runtime_dirs() {
    local dir
    for dir in /tmp/pulse-*; do
        if [ -e "$dir" ]; then echo "$dir"; fi
    done
}

chmod 755 "$work"
failures=0
# The home, the runtime directory, and SDL_AUDIODRIVER (unset: the usual drivers in turn).
while read -r home runtime driver; do
    name="home $home, runtime directory $runtime, SDL_AUDIODRIVER ${driver/usual/unset}"
    case=$work/case
    rm -rf "$case"
    mkdir -p "$case"
    case $home in
        fresh) mkdir -m 700 "$case/home" ;;
        read-only) mkdir -m 555 "$case/home" ;;
    esac
    runtime_env=""
    case $runtime in
        fresh) mkdir -m 700 "$case/run" && runtime_env="XDG_RUNTIME_DIR=$case/run" ;;
        missing) runtime_env="XDG_RUNTIME_DIR=$case/gone/run" ;;
    esac
    driver_env=""
    [ "$driver" = usual ] || driver_env="SDL_AUDIODRIVER=$driver"
    owned "$case"
    [ "$home" = missing ] && home_dir=$case/gone/home || home_dir=$case/home
    before=$(tree "$case")
    dirs_before=$(runtime_dirs)

    rm -f "$work/trace"
    # The sanitizers' leak check cannot run under a tracer.
    restart_game env -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR -u PULSE_SERVER -u PULSE_RUNTIME_PATH \
        -u PULSE_CLIENTCONFIG -u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR -u XDG_CONFIG_HOME \
        $driver_env $runtime_env HOME="$home_dir" ASAN_OPTIONS=detect_leaks=0 \
        strace -f -qq -e status=successful -e "trace=$calls" -o "$work/trace" $as_player
    wait_for "PC IBM VERSION 2.0" 15
    keys C-c
    status=$(wait_exit 10)
    [ "$status" = 130 ] || fail "$name: status $status, not 130"

    created=$(made "$work/trace")
    after=$(tree "$case")
    new_dirs=$(comm -13 <(echo "$dirs_before") <(runtime_dirs))
    if [ -n "$created" ] || [ "$before" != "$after" ] || [ -n "$new_dirs" ]; then
        failures=$((failures + 1))
        echo "FAIL: $name: files were made" >&2
        [ -z "$created" ] || echo "$created" >&2
        diff <(echo "$before") <(echo "$after") >&2 || true
        [ -z "$new_dirs" ] || echo "new in /tmp: $new_dirs" >&2
        # A directory the case's home links to is the game's: it goes with the case.
        for dir in $new_dirs; do
            if grep -qF " $dir" <<<"$after"; then rm -rf "$dir"; fi
        done
    fi
    chmod -R u+w "$case"
done <<'CASES'
fresh     unset   usual
fresh     fresh   usual
fresh     missing usual
missing   unset   usual
missing   fresh   usual
missing   missing usual
read-only unset   usual
read-only fresh   usual
read-only missing usual
fresh     unset   alsa
fresh     fresh   pulseaudio
CASES
[ "$failures" = 0 ] || fail "files were made in $failures cases"
echo "ok"
