# Ctrl+C under make play ends the game and make quietly, with status 0: the break is the game's
# normal end, not make's interruption. Any other failure of the game stays make's error.
source "$(dirname "$0")/lib/session.bash" "$1"
makefile=$(realpath "$(dirname "$0")/../../Makefile")
# A make of its own, not a part of the one that may have started the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL

tmx new-session -d -s game -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
tmx send-keys -t game "clear; SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} make -s -f '$makefile' run PLAY_GAME='$game'; echo \"make ended: \$?\"" Enter
wait_for "PC IBM VERSION 2.0" 12
keys C-c
wait_for "make ended:" 10
shows "make ended: 0" || fail "make did not end with status 0"
said=$(screen)
[[ ! $said =~ Error|Interrupt|\*\*\* ]] || fail "make reported the break as a failure"

# A game that fails otherwise is still make's error.
if out=$(make -s -f "$makefile" run PLAY_GAME="sh -c 'exit 1'" 2>&1); then
    fail "a failing game ended make with status 0"
fi
[[ $out == *"Error 1"* ]] || fail "make did not report the game's failure: $out"
echo "ok"
