#!/usr/bin/python3
"""Measures what the real game costs, running build/mistero under a pseudo-terminal.

usage: bench.py mistero case_of_the_day frozen_day.so [--runs N] [--samples N] [--no-window]
                [--start-only]

The same binary in its own window is measured afterwards by tools/bench_window.py, on X servers
of its own, unless --no-window is given.

Every figure is the median of several runs, with the minimum and maximum beside it, and where
it has one, the same figure of a plain ncurses program (tools/bench_reference.c, built here
with the system compiler) measured at the same time: the marquee, and a key echo.

The clock of day is frozen (frozen_day.so, preloaded) so that the case dealt is known and a game
can be won; the steady clock, which the game's timing uses, is left alone.

Processor time, wake-ups and peak memory are read as tools/bench_common.py reads them, from
/proc; the game's peak is read at every tick and while it ends, until it has ended (the
child's ru_maxrss would start from the benchmark's own peak).

The audio set-ups: no device (SDL_AUDIODRIVER names no driver), SDL's dummy driver, a
PulseAudio server of the benchmark's own (tools/sound_server.py) with a null sink, whose
monitor is recorded to time a tune's first sound, and none at all (SDL_AUDIODRIVER unset, no
sound server named; with no sound card either, as in a container, the game loads no SDL).

--start-only measures the start alone, beside the reference's, that last set-up each time: the
time to the first screen, the shared objects mapped at the title, the peak memory and the
wake-ups at its prompt.
"""
import argparse
import atexit
import array
import bisect
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_window  # noqa: E402
from bench_common import MARQUEE_STEP, Loop, p99_of, peak_memory_kib, spread  # noqa: E402
from sound_server import SoundServer  # noqa: E402

FROZEN_DAY_LIB = None  # set from the command line
FROZEN_HUNDREDTHS = 10 * 3600 * 100
MARQUEE_SETTLE = 0.5  # after the title's prompt, before the marquee is counted
MARQUEE_WINDOW = 6.0
PROMPT_SETTLE = 2.0  # at a key prompt, the first seconds are left out...
PROMPT_WINDOW = 5.0  # ...and these are counted
QUIET = 0.2  # a screen is whole once the game has written nothing for this long
LOUD = 0.01  # a recorded sample above this is sound, not silence
F1 = b"\x1bOP"  # xterm's F1
PROMPT = "Premi un tasto per continuare."

# Every row in the order printed, each with the unit of its figures.
ROWS = [
    "start to title drawn (ms; reference: to its marquee)",
    "start to title drawn, no sound server (ms; reference: to its marquee)",
    "shared objects mapped at the title, no sound server",
    "title tune length (ms; nominal 4825)",
    "bytes per marquee step",
    "processor while the marquee runs (% of a core)",
    "wake-ups while the marquee runs (per second)",
    "bytes for the registration page",
    "bytes for the code check page",
    "bytes for the movement screen after the code check",
    "bytes for 'Ok, non ti muovi.'",
    "bytes for the turn screen",
    "bytes for the options menu",
    "bytes for the Resti fermo page",
    "key to screen, menu 1 to the Resti fermo page (ms)",
    "key to screen, 99th percentile of a run (ms)",
    "processor at a key prompt, no audio device (% of a core)",
    "wake-ups at a key prompt, no audio device (per second)",
    "processor at a key prompt, SDL dummy driver (% of a core)",
    "wake-ups at a key prompt, SDL dummy driver (per second)",
    "processor at a key prompt, PulseAudio (% of a core)",
    "wake-ups at a key prompt, PulseAudio (per second)",
    "processor at a key prompt, no sound server (% of a core)",
    "wake-ups at a key prompt, no sound server (per second)",
    "tone onset after 7 s at a prompt, PulseAudio (ms)",
    "bytes for the end-of-turn banner",
    "end-of-turn jingle length (ms; nominal 3880)",
    "bytes for the code check page after the banner",
    "bytes for leaving a room: the directions",
    "bytes for leaving a room: the arrival",
    "bytes for the turn screen with an object in view",
    "bytes for help page 1 with its opening panel",
    "bytes for help page 2",
    "bytes for help page 3",
    "bytes for help page 4",
    "bytes for leaving the help after page 4 (the menu)",
    "bytes for leaving the help with Escape (the menu)",
    "bytes for the take page with its list",
    "bytes for taking an object",
    "bytes for the leave page",
    "bytes for the hide page with its list",
    "bytes for hiding an object",
    "bytes for the search page",
    "bytes for the rob page",
    "bytes for the accusation's first question",
    "false-arrest tune length (ms; nominal 6200)",
    "victory tune length (ms; nominal 8100; to the last screen printed after the end)",
    "peak resident memory, no audio device (MiB)",
    "peak resident memory, SDL dummy driver (MiB)",
    "peak resident memory, PulseAudio (MiB)",
    "peak resident memory, no sound server (MiB)",
]


class Figures:
    """Every value measured, per row: the game's and the reference's."""

    def __init__(self):
        self.game = {name: [] for name in ROWS}
        self.reference = {name: [] for name in ROWS}
        self.notes = []
        self.streams = []  # per run: was the game's stream on the sound server during a tune
        self.sdl_at_title = 0  # starts with no sound server that had SDL2 mapped at the title

    def add(self, name, game=None, reference=None):
        assert name in self.game, name
        if game is not None:
            self.game[name].append(game)
        if reference is not None:
            self.reference[name].append(reference)


class Terminals(Loop):
    """Reads every pseudo-terminal and recorder at once; every session still running is
    watched, its peak memory read at every tick."""

    def __init__(self):
        super().__init__()
        self.readers = {}  # fd -> function(data, time); b"" at the end

    def wait(self, timeout):
        ready, _, _ = select.select(list(self.readers), [], [], timeout)
        now = time.monotonic()
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            handler = self.readers[fd] if data else self.readers.pop(fd)
            handler(data, now)
        return now


LOOP = Terminals()
LIVE = set()  # pids of the sessions still running, ended at exit whatever happens


def measure(sessions, seconds):
    """Lets the sessions run for a while; per session (bytes, % of a core, wake-ups/s, time)."""
    before = [s.bytes_total() for s in sessions]
    counted = LOOP.metered([s.pid for s in sessions], seconds)
    return [(s.bytes_total() - b, *c) for s, b, c in zip(sessions, before, counted)]


class Session:
    """A program in an 80x25 pseudo-terminal, with every byte it writes timed."""

    def __init__(self, argv, env):
        master, slave = os.openpty()
        # The size is set before the program starts, so that its first look finds 80x25.
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.start = time.monotonic()
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(master)
                os.login_tty(slave)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)
        LIVE.add(self.pid)
        self.fd = master
        self.data = bytearray()
        self.ends, self.times = [], []  # where each chunk ends, and when it came
        self.seen = 0  # bytes of output already searched past
        self.matched_at = None  # when the last text waited for came
        self.closed = False
        self.status = None
        self.peak_kib = 0
        LOOP.readers[master] = self.take
        LOOP.watched.append(self)

    def take(self, data, now):
        if not data:
            self.closed = True
            return
        self.data += data
        self.ends.append(len(self.data))
        self.times.append(now)

    def bytes_total(self):
        return len(self.data)

    def wait_for(self, text, timeout=30.0):
        """Waits until text appears after the last match; returns the time of its chunk."""
        needle = text.encode("utf-8")
        deadline = time.monotonic() + timeout
        while True:
            index = self.data.find(needle, self.seen)
            if index >= 0:
                self.seen = index + len(needle)
                self.matched_at = self.times[bisect.bisect_left(self.ends, self.seen)]
                return self.matched_at
            if self.closed:
                raise EOFError(f"the program ended before {text!r}; last output: "
                               f"{bytes(self.data[-300:])!r}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"{text!r} did not appear; last output: "
                                   f"{bytes(self.data[-300:])!r}")
            LOOP.pump(0.5)

    def quiet(self, seconds=QUIET, limit=10.0):
        """Reads until the program has written nothing for seconds, for limit seconds at most."""
        LOOP.quiet(lambda: self.times[-1] if self.times else self.start, seconds, limit)

    def send(self, keys):
        os.write(self.fd, keys.encode("utf-8") if isinstance(keys, str) else keys)
        return time.monotonic()

    def screen(self, keys, *texts, seconds=QUIET):
        """Bytes written from keys sent to the screen with the texts, in turn, whole."""
        before = self.bytes_total()
        if keys:
            self.send(keys)
        for text in texts:
            self.wait_for(text)
        self.quiet(seconds)
        return self.bytes_total() - before

    def read_peak(self):
        self.peak_kib = max(self.peak_kib, peak_memory_kib(self.pid) or 0)

    tick = read_peak  # at every tick of the loop, until the session ends

    def finish(self, timeout=30.0):
        """Waits for the end, reading the peak memory until then; kills it after timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.read_peak()  # a process that has ended has no VmHWM: the last one stands
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                break
            LOOP.pump(0.005)
        else:
            os.kill(self.pid, signal.SIGKILL)
            _, status = os.waitpid(self.pid, 0)
        self.status = status
        LIVE.discard(self.pid)
        LOOP.watched.remove(self)
        LOOP.readers.pop(self.fd, None)
        os.close(self.fd)
        return time.monotonic()

    def peak_mib(self):
        return self.peak_kib / 1024.0


class Reference:
    """The ncurses yardstick: its marquee first, then a key echo after the first key."""

    def __init__(self, binary):
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.s = Session([binary], env)
        self.shown = self.s.wait_for("MISTERO_A_VILLA", timeout=10)
        self.echoes = 0

    def to_echo(self):
        self.s.send("k")
        self.s.wait_for("ECHO 0")
        self.s.quiet(0.1)

    def echo_ms(self):
        """Key to screen of one key, in milliseconds."""
        self.echoes += 1
        sent = self.s.send("x")
        shown = self.s.wait_for(f"ECHO {self.echoes}")
        return (shown - sent) * 1000

    def end(self):
        self.s.send("q")
        self.s.finish(timeout=5)
        return self.s.peak_mib()


def build_reference(directory):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bench_reference.c")
    binary = os.path.join(directory, "bench_reference")
    subprocess.run([os.environ.get("CC", "cc"), "-O2", "-o", binary, source, "-lncursesw"],
                   check=True)
    return binary


# Each start's state folder, all removed at the end.
STATE_ROOT = tempfile.mkdtemp(prefix="mistero-bench-state-")
atexit.register(shutil.rmtree, STATE_ROOT, True)


# What names a sound server to the audio libraries, or where to look for one.
SERVER_VARIABLES = ("PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG",
                    "PULSE_CONFIG_PATH", "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR",
                    "XDG_RUNTIME_DIR")


def game_env(audio, server=None):
    """The game's environment for one audio set-up: 'none', 'dummy', 'pulse' or 'unset'."""
    # A state folder of its own, so that no start finds the copy of a game an earlier one kept.
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", TZ="UTC",
               XDG_STATE_HOME=tempfile.mkdtemp(dir=STATE_ROOT))
    if audio == "pulse":
        env = server.env(env)
        env["SDL_AUDIODRIVER"] = "pulseaudio"
    elif audio == "unset":
        # The usual drivers, and no server to find: the home has no PulseAudio socket either.
        for name in ("SDL_AUDIODRIVER",) + SERVER_VARIABLES:
            env.pop(name, None)
        env["HOME"] = tempfile.mkdtemp(dir=STATE_ROOT)
    else:
        # "none" is no driver at all: SDL finds no device and the game plays silently.
        env["SDL_AUDIODRIVER"] = audio
    # Without a sound server the game's memory is measured as a player has it: the clock of
    # day's library would map the shared C++ runtime, which the game does not. Its games stay
    # put, whatever the case dealt.
    if audio != "unset":
        env["LD_PRELOAD"] = FROZEN_DAY_LIB
    return env


def to_menu(s):
    """From a code check to the options menu of a one-player game that stays put."""
    s.wait_for("codice segreto.")
    s.send("AB")
    s.wait_for("Vuoi lasciare questa stanza")
    s.send("N")
    s.wait_for(PROMPT)
    s.send("x")
    s.wait_for("Scegli l`opzione")


def title_and_codes(s, reference, figures):
    """From the start to the code check of a one-player game: the title, its marquee beside
    the reference's, and the pages up to the code check."""
    t_title = s.wait_for("PC IBM VERSION 2.0", timeout=10)
    t_prompt = s.wait_for("Quanti giocatori")
    figures.add("start to title drawn (ms; reference: to its marquee)",
                (t_title - s.start) * 1000, (reference.shown - reference.s.start) * 1000)
    figures.add("title tune length (ms; nominal 4825)", (t_prompt - t_title) * 1000 - 2200)
    LOOP.settle(MARQUEE_SETTLE)
    (g_bytes, g_cpu, g_wake, g_time), (r_bytes, r_cpu, r_wake, r_time) = measure(
        [s, reference.s], MARQUEE_WINDOW)
    figures.add("bytes per marquee step", g_bytes / (g_time / MARQUEE_STEP),
                r_bytes / (r_time / MARQUEE_STEP))
    figures.add("processor while the marquee runs (% of a core)", g_cpu, r_cpu)
    figures.add("wake-ups while the marquee runs (per second)", g_wake, r_wake)
    # The page's bytes may hold the marquee's last step.
    figures.add("bytes for the registration page", s.screen("1", "INSERIMENTO CODICI"))
    figures.add("bytes for the code check page", s.screen("AB", "codice segreto."))


LABELS = {"none": "no audio device", "dummy": "SDL dummy driver", "pulse": "PulseAudio",
          "unset": "no sound server"}


def at_prompt(games, reference, figures):
    """With every game waiting at a key prompt, leaves out the first seconds there, then
    counts each game's processor and wake-ups, and the reference's at its key wait."""
    LOOP.settle(PROMPT_SETTLE)
    *counted, (_, r_cpu, r_wake, _) = measure([s for s, _ in games] + [reference.s],
                                              PROMPT_WINDOW)
    for (_, audio), (_, cpu, wake, _) in zip(games, counted):
        figures.add(f"processor at a key prompt, {LABELS[audio]} (% of a core)", cpu, r_cpu)
        figures.add(f"wake-ups at a key prompt, {LABELS[audio]} (per second)", wake, r_wake)


def drive(sessions, steps):
    """Takes the sessions through the same steps side by side: each step's keys go to every
    session before its text is waited for in each."""
    for keys, text in steps:
        for s in sessions:
            if keys:
                s.send(keys)
        for s in sessions:
            s.wait_for(text)


def main_run(game, reference_binary, samples, figures):
    """One whole game without audio: the title, turns that stay put for the key-to-screen
    samples, one turn for each option and the help, and a false accusation."""
    ref = Reference(reference_binary)
    s = Session([game], game_env("none"))
    title_and_codes(s, ref, figures)
    ref.to_echo()
    figures.add("bytes for the movement screen after the code check",
                s.screen("AB", "Vuoi lasciare questa stanza"))
    figures.add("bytes for 'Ok, non ti muovi.'", s.screen("N", "Ok, non ti muovi."))
    figures.add("bytes for the turn screen", s.screen(None, PROMPT))
    figures.add("bytes for the options menu", s.screen("x", "Scegli l`opzione"))
    game_ms, ref_ms = [], []
    for i in range(samples):
        LOOP.settle(0.05)
        before = s.bytes_total()
        sent = s.send("1")
        shown = s.wait_for(PROMPT)
        game_ms.append((shown - sent) * 1000)
        s.quiet()
        if i == 0:
            figures.add("bytes for the Resti fermo page", s.bytes_total() - before)
        LOOP.settle(0.05)
        ref_ms.append(ref.echo_ms())
        if i == 0:
            at_prompt([(s, "none")], ref, figures)
        banner = s.screen("x", "fine turno.")
        t_banner = s.matched_at
        check = s.screen(None, "codice segreto.")
        t_check = s.matched_at
        figures.add("end-of-turn jingle length (ms; nominal 3880)", (t_check - t_banner) * 1000)
        if i == 0:
            figures.add("bytes for the end-of-turn banner", banner)
            figures.add("bytes for the code check page after the banner", check)
        s.seen -= len("codice segreto.")
        if i + 1 < samples:
            to_menu(s)
    for g, r in zip(game_ms, ref_ms):
        figures.add("key to screen, menu 1 to the Resti fermo page (ms)", g, r)
    figures.add("key to screen, 99th percentile of a run (ms)", p99_of(game_ms), p99_of(ref_ms))
    one_turn_of_each(s, figures)
    figures.add("peak resident memory, no audio device (MiB)", s.peak_mib(), ref.end())


def one_turn_of_each(s, figures):
    """From a code check: a walk north to LA SALA, the help, then one turn for each option,
    the last one an accusation that is false and ends the game."""
    s.wait_for("codice segreto.")
    s.screen("AB", "Vuoi lasciare questa stanza")
    figures.add("bytes for leaving a room: the directions", s.screen("S", "Dove vuoi andare"))
    figures.add("bytes for leaving a room: the arrival", s.screen("N", "Ora ti trovi in"))
    figures.add("bytes for the turn screen with an object in view",
                s.screen(None, PROMPT))
    s.screen("x", "Scegli l`opzione")
    figures.add("bytes for help page 1 with its opening panel", s.screen(F1, "Benvenuto a Villa"))
    figures.add("bytes for help page 2", s.screen(" ", "Inoltre devi trovare"))
    figures.add("bytes for help page 3", s.screen(" ", "Tutte le chiavi sono"))
    figures.add("bytes for help page 4", s.screen(" ", "Buon divertimento."))
    figures.add("bytes for leaving the help after page 4 (the menu)",
                s.screen(" ", "Scegli l`opzione"))
    s.screen(F1, "Benvenuto a Villa")
    figures.add("bytes for leaving the help with Escape (the menu)",
                s.screen(b"\x1b", "Scegli l`opzione"))
    figures.add("bytes for the take page with its list", s.screen("2", "Che cosa prendi"))
    figures.add("bytes for taking an object", s.screen("1\r", "Ok, hai preso", PROMPT))
    end_turn(s)
    figures.add("bytes for the leave page", s.screen("3", "Lasci : ", PROMPT))
    end_turn(s)
    figures.add("bytes for the hide page with its list", s.screen("4", "Che cosa nascondi"))
    figures.add("bytes for hiding an object", s.screen("1\r", "Ok, hai nascosto", PROMPT))
    end_turn(s)
    figures.add("bytes for the search page", s.screen("5", "Cerchi nella stanza", PROMPT))
    end_turn(s)
    figures.add("bytes for the rob page", s.screen("6", "Derubi un avversario", PROMPT))
    end_turn(s)
    figures.add("bytes for the accusation's first question", s.screen("7", "della vittima"))
    s.send("10\r")
    for prompt, answer in (("della stanza", "1"), ("dell`arma", "1"), ("assassino :", "1")):
        s.wait_for(prompt)
        s.send(answer + "\r")
    t_verdict = s.wait_for("falso arresto")
    t_none = s.wait_for("Nessun giocatore ha risolto il caso.")
    figures.add("false-arrest tune length (ms; nominal 6200)", (t_none - t_verdict) * 1000)
    s.finish()


def end_turn(s):
    """From an option's key prompt, through the banner, to the next turn's menu."""
    s.send("x")
    s.wait_for("fine turno.")
    to_menu(s)


def side_by_side_run(game, reference_binary, case_tool, server, figures):
    """Up to three games at once, each in its own terminal: one that wins, for the victory tune, and
    one for each sound device (SDL's dummy driver and, when it runs, the sound server), for
    their cost at a key prompt beside the reference's and for the first sound of a tune on
    the server. Each figure is of one process alone, so they need not wait for each other."""
    ref = Reference(reference_binary)
    ref.to_echo()
    winner = Session([game], game_env("none"))
    games = [(Session([game], game_env("dummy")), "dummy"),
             (Session([game], game_env("unset")), "unset")]
    if server.process is not None:
        games.append((Session([game], game_env("pulse", server)), "pulse"))
    players = [s for s, _ in games]
    every = [winner] + players
    drive(every, [(None, "Quanti giocatori"), ("1", "INSERIMENTO CODICI SEGRETI"),
                  ("AB", "codice segreto."), ("AB", "Vuoi lasciare questa stanza"),
                  ("N", PROMPT), ("x", "Scegli l`opzione")])
    answers = subprocess.run([case_tool, str(FROZEN_HUNDREDTHS)], check=True,
                             capture_output=True, text=True).stdout.split()
    winner.send("7")
    for prompt, answer in zip(("della vittima", "della stanza", "dell`arma", "assassino :"),
                              answers):
        winner.wait_for(prompt)
        winner.send(answer + "\r")
    t_verdict = winner.wait_for("ha risolto il caso !", timeout=20)
    drive(players, [("1", PROMPT)])
    for s in players:
        s.quiet()
    at_prompt(games, ref, figures)
    for s, audio in games:
        if audio == "pulse":
            tone_onset(s, server, figures)
        else:
            s.screen("x", "fine turno.")
    # The last screen is printed again into the normal screen once the tune is over.
    t_end = winner.wait_for("ha risolto il caso !", timeout=20)
    winner.finish()
    figures.add("victory tune length (ms; nominal 8100; to the last screen printed after the end)",
                (t_end - t_verdict) * 1000)
    reference_peak = ref.end()
    for s, audio in games:
        s.read_peak()
        s.send("\x03")  # Ctrl+C ends the game at once
        s.finish()
        figures.add(f"peak resident memory, {LABELS[audio]} (MiB)", s.peak_mib(), reference_peak)


def mapped_objects(pid):
    """The shared objects a process has mapped: their paths in /proc/PID/maps."""
    with open(f"/proc/{pid}/maps") as f:
        paths = {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}
    return sorted(p for p in paths if ".so" in os.path.basename(p))


STARTS = "start to title drawn, no sound server (ms; reference: to its marquee)"


def start_run(game, reference_binary, figures):
    """One start with no sound server beside one of the reference: the time to the first
    screen, the objects mapped at the title, then the title's prompt for its wake-ups and the
    peak memory."""
    ref = Reference(reference_binary)
    s = Session([game], game_env("unset"))
    t_title = s.wait_for("PC IBM VERSION 2.0", timeout=10)
    figures.add(STARTS, (t_title - s.start) * 1000, (ref.shown - ref.s.start) * 1000)
    objects = mapped_objects(s.pid)
    figures.add("shared objects mapped at the title, no sound server", len(objects),
                len(mapped_objects(ref.s.pid)))
    if any("libSDL2" in p for p in objects):
        figures.sdl_at_title += 1
    # The registration page's key prompt, past the title's marquee.
    s.wait_for("Quanti giocatori")
    s.screen("1", "INSERIMENTO CODICI")
    ref.to_echo()
    at_prompt([(s, "unset")], ref, figures)
    s.send("\x03")  # Ctrl+C ends the game at once
    s.finish()
    figures.add("peak resident memory, no sound server (MiB)", s.peak_mib(), ref.end())


def tone_onset(s, server, figures):
    """From the banner's screen to the first sound of its jingle on the server's sink.

    A recorder on the sink's monitor gets what the sink plays as it plays it, in chunks of a
    few milliseconds (2.5 ms while the game's stream runs, as the sink's latency follows the
    game's request): the time the chunk holding the first sound came, less the time the
    banner's text came on the terminal. It may be late by up to a chunk. A count of samples
    would be finer, but the sink's clock jumps when a stream joins it, so arrival times are
    used. The recorder starts only now: its own short chunks make the sink ask the game for
    sound more often, which would change the wake-ups counted before. Meanwhile, the server is
    asked whether the game's stream is there."""
    recorder = server.recorder(latency_ms=10)
    chunks = []  # (time, bytes)
    fd = recorder.stdout.fileno()
    LOOP.readers[fd] = lambda data, now: chunks.append((now, data)) if data else None
    try:
        deadline = time.monotonic() + 5
        while not chunks and time.monotonic() < deadline:
            LOOP.pump(0.1)
        LOOP.settle(0.5)  # the recorder runs steadily before the key
        t_key = s.send("x")
        t_screen = s.wait_for("fine turno.")
        LOOP.settle(0.5)
        playing = server.plays_for(s.pid)
        s.wait_for("codice segreto.", timeout=10)
    finally:
        LOOP.readers.pop(fd, None)
        recorder.terminate()
        recorder.wait()
    figures.streams.append(playing)
    pending = bytearray()
    for t, data in chunks:
        pending += data
        whole = len(pending) // 4 * 4
        samples = array.array("f", bytes(pending[:whole]))
        del pending[:whole]
        if t > t_key and any(abs(x) > LOUD for x in samples):
            figures.add("tone onset after 7 s at a prompt, PulseAudio (ms)", (t - t_screen) * 1000)
            return
    figures.notes.append("no sound reached the sound server's sink during the jingle")


def row_text(values):
    return spread(values) if values else f"{'':>9} {'':>9} {'':>9}"


def report(figures):
    names = [n for n in ROWS if figures.game[n]]
    width = max(len(n) for n in names)
    print(f"{'figure':<{width}}  {'median':>9} {'min':>9} {'max':>9}   "
          f"{'reference':>9} {'min':>9} {'max':>9}")
    for name in names:
        print(f"{name:<{width}}  {row_text(figures.game[name])}   "
              f"{row_text(figures.reference[name])}".rstrip())
    if figures.streams:
        print(f"the game's stream was on the sound server during its jingle in "
              f"{figures.streams.count(True)} of {len(figures.streams)} runs")
    if figures.sdl_at_title:
        print(f"note: SDL2 was mapped at the title with no sound server in "
              f"{figures.sdl_at_title} of {len(figures.game[STARTS])} starts")
    for note in figures.notes:
        print(f"note: {note}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("case_tool")
    parser.add_argument("frozen_day")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--samples", type=int, default=8)
    parser.add_argument("--no-window", action="store_true", help="the terminal's figures only")
    parser.add_argument("--start-only", action="store_true",
                        help="the start's figures only, with no sound server (implies --no-window)")
    args = parser.parse_args()
    global FROZEN_DAY_LIB
    FROZEN_DAY_LIB = os.path.abspath(args.frozen_day)
    game = os.path.abspath(args.binary)
    figures = Figures()
    started = time.monotonic()
    server = SoundServer()
    try:
        with tempfile.TemporaryDirectory(prefix="mistero-bench-") as directory:
            reference = build_reference(directory)
            if not args.start_only and not server.start():
                figures.notes.append(f"no PulseAudio rows: {server.problem}")
            for run in range(args.runs):
                print(f"run {run + 1} of {args.runs} ...", file=sys.stderr)
                if args.start_only:
                    start_run(game, reference, figures)
                    continue
                main_run(game, reference, args.samples, figures)
                side_by_side_run(game, reference, args.case_tool, server, figures)
    finally:
        for pid in LIVE:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        server.stop()
    report(figures)
    print(f"({args.runs} runs of {args.samples} samples, {time.monotonic() - started:.0f} s)")
    if not args.no_window and not args.start_only:
        print()
        bench_window.main_part(game)
    if figures.streams and not all(figures.streams):
        print(f"The game's stream was missing from the sound server in "
              f"{figures.streams.count(False)} of {len(figures.streams)} runs: the PulseAudio "
              "rows are not of PulseAudio.", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
