# A paste of a mebibyte at each stage of a game: every byte value but the three that raise
# signals, with escape sequences cut short among them. The game takes it without a sign of
# trouble, Ctrl+C ends it after, and the terminal is given back as it was every time.
source "$(dirname "$0")/lib/session.bash" "$1"
source "$(dirname "$0")/lib/storm.bash"

python3 - "$work/paste" <<'PY'
import sys
chunk = bytes(b for b in range(256) if b not in (0x03, 0x1A, 0x1C))
chunk += b"\x1b[1;\x1b]11;rgb:\x1bO\xe0\x81"
with open(sys.argv[1], "wb") as out:
    out.write((chunk * (1048576 // len(chunk) + 1))[:1048576])
PY
choose_stages
for stage in "${chosen[@]}"; do
    reach "$stage"
    tmx load-buffer -b storm "$work/paste"
    tmx paste-buffer -b storm -r -t game
    sleep 1
    [ ! -s "$work/status" ] || fail "the paste at $stage ended the game: $(cat "$work/status")"
    tmx send-keys -t game C-c
    status=$(wait_exit 20)
    [ "$status" = 130 ] || fail "paste at $stage: status $status, not 130"
    expect_terminal_restored
done
echo "ok"
