"""Standard streams the game was started without (mistero 2>&- from a shell): a descriptor
the game opens later must not take the closed one's number and be written as stderr. In the
terminal, SIGTERM, SIGHUP and Ctrl+C still end the game with their statuses, the terminal's
modes given back. A value far too long to quote whole is cut in the message that names it."""
import fcntl
import os
import signal
import subprocess
import sys
import tempfile
import termios

from lib.pty_game import PtyGame, fail

GAME = sys.argv[1]
LIMIT = 5  # seconds to the end after the signal, with room for a loaded machine


class ClosedStderrGame(PtyGame):
    """The game on a terminal of its own, started with its standard error closed."""

    def start(self, **env):
        self.state = tempfile.mkdtemp(prefix="mistero-state-")
        environment = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy",
                           LANG="C.UTF-8", LC_ALL="C.UTF-8", XDG_STATE_HOME=self.state)
        environment.update(env)

        def child():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            os.close(2)

        self.process = subprocess.Popen(
            [self.game], stdin=self.slave, stdout=self.slave, env=environment,
            start_new_session=True, preexec_fn=child)
        return self


failures = []
# The end, the key typed for it (None: the signal sent), the status.
for name, number, typed, want in [("SIGTERM", signal.SIGTERM, None, 143),
                                  ("SIGHUP", signal.SIGHUP, None, 129),
                                  ("Ctrl+C", signal.SIGINT, b"\x03", 130)]:
    game = ClosedStderrGame(GAME)
    try:
        game.start()
        game.read_until(b"VERSION")
        if typed:
            game.send(typed)
        else:
            game.signal(number)
        status, seconds = game.wait(LIMIT)
        if status is None:
            failures.append(f"{name}: the game did not end")
            continue
        game.read(0.2)
        if game.status_code() != want:
            failures.append(f"{name}: status {game.status_code()}, not {want}")
        if not game.modes_restored():
            failures.append(f"{name}: the terminal's modes were not given back")
    finally:
        game.close()


def run_plain(environment):
    """The game with no terminal, to its end: (status, stdout, stderr)."""
    done = subprocess.run([GAME], env=dict(os.environ, SDL_AUDIODRIVER="dummy", **environment),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=LIMIT)
    return done.returncode, done.stdout, done.stderr


# Values of the game's variables far too long to quote whole: the message stays one short
# line, the value's start quoted and cut.
for variable, value in [("MISTERO_DISPLAY", "\x1b]2;owned\x07" + "x" * 100000),
                        ("MISTERO_SOUND", "y" * 100000)]:
    status, out, err = run_plain({"MISTERO_DISPLAY": "terminal", variable: value})
    if status != 1 or out or err.count(b"\n") != 1 or len(err) >= 300:
        failures.append(f"{variable}: status {status}, {len(err)} bytes on stderr: {err[:120]!r}")
    if b"\x1b" in err or not err.rstrip().endswith(b'..."'):
        failures.append(f"{variable}: the value not escaped and cut: {err[:120]!r}")

if failures:
    fail("; ".join(failures))
print("ok")
