"""No library writes on the game's screen: a library that writes on standard error all the
while, standard error being the terminal, shows nothing between the game's entering the
full-screen mode and its leaving it; standard error is back for what comes after."""
import sys

from lib.pty_game import PtyGame, preload, ENTER_FULL_SCREEN, LEAVE_FULL_SCREEN, fail

game = PtyGame(sys.argv[1])
try:
    game.start(LD_PRELOAD=preload(sys.argv[1], sys.argv[2]))
    game.read_until(b"VERSION")
    game.read(1.0)
    game.send(b"\x03")
    status, _ = game.wait(3)
    game.read(0.3)
    if status is None or game.status_code() != 130:
        fail(f"Ctrl+C: status {status}")
    output = bytes(game.output)
    start = output.find(ENTER_FULL_SCREEN)
    end = output.find(LEAVE_FULL_SCREEN, start)
    if start < 0 or end < 0:
        fail("the full-screen mode was not entered and left")
    during = output[start:end].count(b"LIBRARY NOISE")
    print(f"lines of the library on the game's screen: {during}")
    if during:
        fail(f"{during} of the library's lines reached the game's screen")
    if not game.modes_restored():
        fail("the terminal's modes were not restored")
finally:
    game.close()
print("ok")
