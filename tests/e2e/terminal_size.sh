# A terminal smaller than 80x25 shows a notice instead of the game and lets no key through;
# a larger one shows the game centred; every resize redraws at once.
source "$(dirname "$0")/lib/session.bash" "$1"

COLUMNS_=70 ROWS_=20 start_game
wait_for "Servono almeno 80 colonne e 25 righe," 10
wait_for "ora sono 70 colonne e 20 righe." 10
sleep 8  # past the title's tune: a key now would choose the number of players
keys 1
! shows "INSERIMENTO" || fail "a key reached the game behind the notice"

tmx resize-window -t game -x 100 -y 31
wait_for "Quanti giocatori [1-6]" 10
# Centred: 3 rows and 10 columns of black around the 80x25 screen.
row=$(screen | sed -n 22p)
[ "$row" = "$(printf '%36s' '')Quanti giocatori [1-6]" ] || fail "not centred: row 22 is \"$row\""
! shows "INSERIMENTO" || fail "a key reached the game behind the notice"

tmx resize-window -t game -x 79 -y 25
wait_for "ora sono 79 colonne e 25 righe." 10
tmx resize-window -t game -x 80 -y 25
wait_for "Quanti giocatori [1-6]" 10
keys 1
wait_for "INSERIMENTO CODICI SEGRETI"
echo "ok"
