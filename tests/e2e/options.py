"""The command line, on the real binary with a terminal of its own: --help, -h and --version
print on stdout and end with 0, an unknown option is one line on stderr and status 2, the
outside text in it cut short and escaped. None of them touches the terminal: not one escape
sequence is sent (no full-screen mode, no title) and its modes stay as they were."""
import fcntl
import re
import subprocess
import sys
import termios

from lib.pty_game import PtyGame, fail

GAME = sys.argv[1]
with open("../../CMakeLists.txt") as cmake:
    VERSION = re.search(r"project\(mistero VERSION (\S+)", cmake.read()).group(1)


def run(arguments, **env):
    """The game with these arguments, its standard input and output on a terminal and its
    standard error on a pipe: (status, what the terminal got, stderr)."""
    game = PtyGame(GAME)
    try:
        environment = dict(TERM="xterm-256color", SDL_AUDIODRIVER="dummy", LANG="C.UTF-8",
                           LC_ALL="C.UTF-8", PATH="/usr/bin:/bin", **env)
        game.process = subprocess.Popen(
            [game.game, *arguments], stdin=game.slave, stdout=game.slave,
            stderr=subprocess.PIPE, env=environment, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        status, _ = game.wait(5)
        if status is None:
            fail(f"{arguments!r}: the game did not end")
        game.read(0.2)
        if not game.modes_restored():
            fail(f"{arguments!r}: the terminal's modes changed")
        return status, bytes(game.output), game.process.stderr.read()
    finally:
        game.close()


# A control sequence to set the terminal's title, in an argument far too long to quote whole:
# its first 200 bytes are quoted.
SEQUENCE = "--\x1b]2;owned\x07"
HOSTILE = SEQUENCE + "x" * 5000

USAGE_MENTIONS = [b"--mute", b"--help", b"--version", b"MISTERO_DISPLAY", b"MISTERO_SCALE=pixel",
                  b"MISTERO_SOUND=off", b"F1", b"F2", b"Ctrl+C"]

# arguments, status, what stdout holds (a test on its bytes), the one line of stderr.
CASES = [
    (["--help"], 0, lambda out: out.startswith(b"Usage: mistero")
        and all(m in out for m in USAGE_MENTIONS), None),
    (["-h", "--bogus"], 0, lambda out: out.startswith(b"Usage: mistero"), None),
    (["--version"], 0, lambda out: out == f"mistero {VERSION}\r\n".encode(), None),
    (["--mute", "--version"], 0, lambda out: out == f"mistero {VERSION}\r\n".encode(), None),
    (["--bogus"], 2, lambda out: out == b"",
        b'mistero: unknown option "--bogus" (try mistero --help)\n'),
    (["--mute", "play"], 2, lambda out: out == b"",
        b'mistero: unknown option "play" (try mistero --help)\n'),
    ([HOSTILE], 2, lambda out: out == b"",
        b'mistero: unknown option "--\\x1b]2;owned\\x07' + b"x" * (200 - len(SEQUENCE))
        + b'..." (try mistero --help)\n'),
]

failures = []
for arguments, want_status, stdout_ok, want_stderr in CASES:
    name = repr(arguments)[:40]
    status, out, err = run(arguments)
    if status != want_status:
        failures.append(f"{name}: status {status}, not {want_status}")
    if b"\x1b" in out:
        failures.append(f"{name}: sent an escape sequence: {out[:80]!r}")
    if not stdout_ok(out):
        failures.append(f"{name}: on the terminal: {out[:200]!r}")
    if err != (want_stderr or b""):
        failures.append(f"{name}: stderr {err[:300]!r}")
if failures:
    fail("; ".join(failures))
# The same usage for both spellings.
if run(["-h"])[1] != run(["--help"])[1]:
    fail("-h and --help differ")
print("ok")
