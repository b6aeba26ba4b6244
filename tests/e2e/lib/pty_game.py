"""The game under a pseudo-terminal of the test's own, for what tmux cannot do: a size no
window has, a terminal that stops reading, the game's standard error on its screen.

PtyGame(game).start(env) runs it as the session leader of a new terminal; the test reads
its output (or stops reading), resizes the terminal, sends keys and signals, and waits for
the end with the time it took.
"""
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time

ENTER_FULL_SCREEN = b"\x1b[?1049h"
LEAVE_FULL_SCREEN = b"\x1b[?1049l"


def asan_runtime(game):
    """The sanitizer's runtime the game links, which must come first in LD_PRELOAD."""
    out = subprocess.run(["ldd", game], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "libasan" in line and "=>" in line:
            return line.split("=>")[1].split()[0]
    return None


def preload(game, library):
    runtime = asan_runtime(game)
    return f"{runtime}:{library}" if runtime else library


class PtyGame:
    def __init__(self, game, columns=80, rows=25):
        self.game = os.path.realpath(game)
        self.master, self.slave = os.openpty()
        self.resize(columns, rows)
        self.modes_before = termios.tcgetattr(self.slave)
        self.output = bytearray()
        self.process = None
        self.status = None
        self.state = None

    def start(self, **env):
        # A state folder of its own for each start, so that no copy of a game is found.
        self.state = tempfile.mkdtemp(prefix="mistero-state-")
        environment = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy",
                           LANG="C.UTF-8", LC_ALL="C.UTF-8", XDG_STATE_HOME=self.state)
        environment.update(env)
        self.process = subprocess.Popen(
            [self.game], stdin=self.slave, stdout=self.slave, stderr=self.slave,
            env=environment, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        return self

    def resize(self, columns, rows):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def read(self, seconds):
        """Reads what the game writes for this long."""
        deadline = time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.output += os.read(self.master, 65536)
                except OSError:
                    return

    def read_until(self, text, seconds=15):
        deadline = time.monotonic() + seconds
        while text not in self.output:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError(f"{text!r} did not appear")
            self.read(0.05)

    def send(self, data):
        os.write(self.master, data)

    def signal(self, number):
        self.process.send_signal(number)

    def wait(self, seconds):
        """The exit status and the seconds it took, reading the output meanwhile unless the
        terminal is frozen; None for the status when the game has not ended by then."""
        began = time.monotonic()
        try:
            self.status = self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None, time.monotonic() - began
        return self.status, time.monotonic() - began

    def status_code(self):
        """As a shell reports it: 128 + n for a signal."""
        return 128 - self.status if self.status < 0 else self.status

    def peak_memory_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def modes_restored(self):
        return termios.tcgetattr(self.slave) == self.modes_before

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        if self.state:
            shutil.rmtree(self.state, ignore_errors=True)


def fail(message):
    raise SystemExit(f"FAIL: {message}")
