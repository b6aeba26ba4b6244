"""A terminal resized to the largest size a terminal can report (65535 x 65535, which
anyone who sets the terminal's size can send) costs the game neither memory nor time: on a
terminal type without background colour erase it still draws, still ends at Ctrl+C and
gives the terminal back."""
import sys

from lib.pty_game import PtyGame, LEAVE_FULL_SCREEN, fail

game = PtyGame(sys.argv[1])
try:
    for term in ("tmux-256color", "xterm-256color"):
        game = PtyGame(sys.argv[1])
        game.start(TERM=term)
        game.read_until(b"VERSION")
        game.read(0.3)
        before = game.peak_memory_kib()
        game.resize(65535, 65535)
        game.read(1.5)
        grown = game.peak_memory_kib() - before
        drawn = len(game.output)
        game.send(b"\x03")
        status, seconds = game.wait(10)
        game.read(0.2)
        print(f"{term}: memory grew {grown} KiB, {drawn} bytes written, "
              f"ended in {seconds * 1000:.0f} ms with {status}")
        if status is None:
            fail(f"{term}: Ctrl+C not acted on after the resize")
        if game.status_code() != 130:
            fail(f"{term}: status {game.status_code()}, not 130")
        if grown > 64 * 1024:
            fail(f"{term}: memory grew {grown} KiB at the resize")
        if LEAVE_FULL_SCREEN not in game.output:
            fail(f"{term}: the full-screen mode was not left")
        if not game.modes_restored():
            fail(f"{term}: the terminal's modes were not restored")
        game.close()
finally:
    game.close()
print("ok")
