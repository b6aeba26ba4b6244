# Every byte value at once at each stage of a game: among them are Ctrl+C and Ctrl+\, so the
# game ends with the status of the break or of the quit signal, whichever it takes first,
# and the terminal is given back as it was every time.
source "$(dirname "$0")/lib/session.bash" "$1"
source "$(dirname "$0")/lib/storm.bash"

all_bytes=$(for i in $(seq 0 255); do printf '%02x ' "$i"; done)
choose_stages
for stage in "${chosen[@]}"; do
    reach "$stage"
    tmx send-keys -t game -H $all_bytes
    status=$(wait_exit 10)
    [ "$status" = 130 ] || [ "$status" = 131 ] || fail "all bytes at $stage: status $status"
    expect_terminal_restored
done
echo "ok"
