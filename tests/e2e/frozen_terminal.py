"""A terminal that stops reading (a frozen terminal emulator, a stalled connection) cannot
hold the game: with its output blocked, SIGTERM, SIGHUP and SIGINT still end it at once,
with their statuses, and the terminal's modes are given back. (How long the end takes is the
benchmark's to measure; the bound here only tells at once from waiting for the terminal.)"""
import os
import signal
import sys
import time

from lib.pty_game import PtyGame, asan_runtime, fail

# The sanitizers' leak scan at exit is left out: it is no part of the game's end, and its report
# would wait on the frozen terminal too. The other tests check for leaks.
SANITIZED = asan_runtime(sys.argv[1]) is not None
# Seconds, with room for a loaded machine.
LIMIT = 2
ENVIRONMENT = {"ASAN_OPTIONS": "detect_leaks=0"} if SANITIZED else {}


def frozen_end(number):
    """The status and seconds to the end after the signal, with the output blocked."""
    game = PtyGame(sys.argv[1])
    try:
        game.start(**ENVIRONMENT)
        game.read_until(b"VERSION")
        # From here on nothing is read: each resize makes the game draw its screen anew,
        # until the terminal's buffers are full and the game's output waits.
        for i in range(400):
            game.resize(100 if i % 2 else 80, 30 if i % 2 else 25)
            time.sleep(0.003)
        time.sleep(0.3)
        with open(f"/proc/{game.process.pid}/wchan") as wchan:
            waits_in = wchan.read()
        game.signal(number)
        status, seconds = game.wait(5)
        name = signal.Signals(number).name
        print(f"{name}: ended in {seconds * 1000:.0f} ms with {status} (waited in {waits_in})")
        if status is None:
            fail(f"{name}: not acted on while the output is blocked")
        if game.status_code() != expected:
            fail(f"{name}: status {game.status_code()}, not {expected}")
        if not game.modes_restored():
            fail(f"{name}: the terminal's modes were not restored")
        return seconds
    finally:
        game.close()


for number, expected in ((signal.SIGTERM, 143), (signal.SIGHUP, 129), (signal.SIGINT, 130)):
    # A second try where a busy machine made the first one late.
    if frozen_end(number) > LIMIT and frozen_end(number) > LIMIT:
        fail(f"{signal.Signals(number).name}: took more than {LIMIT} s twice")
print("ok")
