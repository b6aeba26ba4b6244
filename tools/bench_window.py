#!/usr/bin/python3
"""Measures what the real game costs in its own window, on X servers of the benchmark's own.

usage: bench_window.py mistero [SIZE...]   (tools/bench.py runs it too, after the terminal's
                                           figures; SIZEs, by label, measure only those)

An Xvfb server for each size, each on a display number it picks itself: 800x600, where the
game shows its picture at 720x400 (MISTERO_SCALE=pixel); 1600x900, where it shows it at 2x
with square pixels, 1440x800; 1440x1080 and 2880x2160, where it opens at its largest, the 4:3
picture filling the screen. The game runs with no terminal (as a desktop's menu starts it), SDL's
dummy audio driver and no session bus.

An observer of ours holds its own connection to each server, with a Damage object on the root
window in raw-rectangle mode: the server reports every drawing request into any window at the
moment it carries it out, one report per request (the last rectangle of a request comes with
more == False). A frame is such a request; the game's are its window's whole picture put at
each present (SDL's software renderer, as the game picks on a server that draws in software).
Under Xvfb a request carried out is a picture shown: there is no scan-out to wait for. Each
report is timed as the observer reads it, blocked in select() on the connection.

Keys are real key events of the XTEST extension, as xdotool makes them, sent on the observer's
own connection so that the moment of sending is known to the microsecond: press and release.

- Start to the title's first frame: from just before the game's fork to the first frame after
  which the title's first row (the block letters, a strip of one pixel row across the window)
  reads non-black. The window opens black first; the strip is read after each batch of
  reports, so the time may be off by one read's round trip at most (well under a millisecond).
- Key to frame: at the accusation's first question, whose number is typed on a line with the
  cursor blinking: "a" and Backspace in turn, so that every key changes the screen. The blink draws
  frames of its own every 800/7 ms; its phase is taken from the frames seen while the game
  waits, and each key is sent a quarter of a phase away from any blink, so that the first
  frame after the key is the key's while the game answers within that quarter (28 ms); a key
  answered later is counted as it came, and named in a note, as its frame may be a blink's.
- At a key prompt with the cursor hidden (help page 1): frames, wake-ups and processor in 10 s,
  after 2.5 s there for the speaker to close its idle device. With the cursor blinking (the
  accusation's question): the same per second.
- The title's marquee: frames and wake-ups per step of 110 ms, and processor.
- Pixels sent a blink: the area of each frame's rectangles while the cursor blinks.
- Peak memory: the game's VmHWM at the end of its run, after all of the above.

Wake-ups, processor time and peak memory are read as for the terminal (tools/bench_common.py):
every thread's context switches and time on a core, from /proc/PID/task/*, and VmHWM.
"""
import ctypes
import math
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import MARQUEE_STEP, Loop, p99_of, peak_memory_kib, spread  # noqa: E402

TITLE = b"Mistero a Villa Arcenti"
BLINK = 0.8 / 7  # one phase of the cursor's blink, in seconds
STARTS = 5  # starts timed at each size
KEY_SAMPLES = 120  # keys timed at each size
LATE_KEY_MS = BLINK / 4 * 1000 - 2  # past this, a key's frame may be a blink's
MARQUEE_WINDOW = 3.0
HIDDEN_SETTLE = 2.5
HIDDEN_WINDOW = 10.0
BLINK_WINDOW = 3.0
QUIET = 0.4  # a screen is whole once no frame has come for this long
# (label, Xvfb screen, environment): the smallest picture; square pixels at 2x; the 4:3
# picture at 2x across, and at a 4K monitor's height, where every pixel it draws costs most.
SIZES = [("720x400", "800x600", {"MISTERO_SCALE": "pixel"}),
         ("1440x800 pixel", "1600x900", {"MISTERO_SCALE": "pixel"}),
         ("1440x1080", "1440x1080", {}),
         ("2880x2160", "2880x2160", {})]

# Xlib's numbers.
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
DAMAGE_REPORT_RAW_RECTANGLES = 0
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
REVERT_TO_PARENT = 2


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort)]


class DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong), ("level", ctypes.c_int), ("more", ctypes.c_int),
                ("timestamp", ctypes.c_ulong), ("area", XRectangle), ("geometry", XRectangle)]


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", DamageNotify), ("map", MapEvent),
                ("pad", ctypes.c_long * 24)]


class XImage(ctypes.Structure):  # the fields read, up to the pixel size
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def x_libraries():
    x11 = ctypes.CDLL("libX11.so.6")
    damage = ctypes.CDLL("libXdamage.so.1")
    xtest = ctypes.CDLL("libXtst.so.6")
    p, u, i, ul = ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong
    for lib, name, result, args in [
        (x11, "XOpenDisplay", p, [ctypes.c_char_p]), (x11, "XCloseDisplay", i, [p]),
        (x11, "XDefaultRootWindow", ul, [p]), (x11, "XConnectionNumber", i, [p]),
        (x11, "XPending", i, [p]), (x11, "XNextEvent", i, [p, p]),
        (x11, "XSelectInput", i, [p, ul, ctypes.c_long]), (x11, "XFlush", i, [p]),
        (x11, "XSync", i, [p, i]), (x11, "XFree", i, [p]),
        (x11, "XFetchName", i, [p, ul, ctypes.POINTER(ctypes.c_char_p)]),
        (x11, "XGetGeometry", i, [p, ul, ctypes.POINTER(ul)] + [ctypes.POINTER(i)] * 2
         + [ctypes.POINTER(u)] * 4),
        (x11, "XGetImage", ctypes.POINTER(XImage), [p, ul, i, i, u, u, ul, i]),
        (x11, "XSetInputFocus", i, [p, ul, i, ul]),
        (x11, "XStringToKeysym", ul, [ctypes.c_char_p]), (x11, "XKeysymToKeycode", u, [p, ul]),
        (damage, "XDamageQueryExtension", i, [p, ctypes.POINTER(i), ctypes.POINTER(i)]),
        (damage, "XDamageCreate", ul, [p, ul, i]),
        (xtest, "XTestFakeKeyEvent", i, [p, u, i, ul]),
    ]:
        function = getattr(lib, name)
        function.restype, function.argtypes = result, args
    return x11, damage, xtest


class Observer:
    """Our connection to one X server: every frame drawn on it, timed; its windows mapped."""

    def __init__(self, display):
        self.x11, self.xdamage, self.xtest = x_libraries()
        self.d = self.x11.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError(f"cannot open the display {display}")
        self.root = self.x11.XDefaultRootWindow(self.d)
        base, error = ctypes.c_int(), ctypes.c_int()
        if not self.xdamage.XDamageQueryExtension(self.d, ctypes.byref(base), ctypes.byref(error)):
            raise RuntimeError("the X server has no Damage extension")
        self.damage_event = base.value  # XDamageNotify is the extension's first event
        self.x11.XSelectInput(self.d, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.xdamage.XDamageCreate(self.d, self.root, DAMAGE_REPORT_RAW_RECTANGLES)
        self.x11.XSync(self.d, 0)
        self.event = XEvent()
        self.frames = []  # the time of each drawing request carried out
        self.frame_pixels = []  # ... and the pixels it drew
        self.drawing = 0  # the pixels of the request being reported
        self.maps = []  # (time, window) of each window mapped
        self.take(time.monotonic())
        self.frames.clear()  # a new Damage object reports the whole screen once
        self.frame_pixels.clear()

    def fileno(self):
        return self.x11.XConnectionNumber(self.d)

    def take(self, now):
        """Reads every event waiting, all timed now."""
        while self.x11.XPending(self.d):
            self.x11.XNextEvent(self.d, ctypes.byref(self.event))
            if self.event.type == self.damage_event:
                area = self.event.damage.area
                self.drawing += area.width * area.height
                if not self.event.damage.more:
                    self.frames.append(now)
                    self.frame_pixels.append(self.drawing)
                    self.drawing = 0
            elif self.event.type == MAP_NOTIFY:
                self.maps.append((now, self.event.map.window))

    def name(self, window):
        name = ctypes.c_char_p()
        if not self.x11.XFetchName(self.d, window, ctypes.byref(name)) or not name.value:
            return b""
        value = name.value
        self.x11.XFree(name)
        return value

    def size(self, window):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.x11.XGetGeometry(self.d, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                              ctypes.byref(w), ctypes.byref(h), ctypes.byref(border),
                              ctypes.byref(depth))
        return w.value, h.value

    def pixels(self, window, y=0, height=None):
        """The window's rows from y, as bytes B, G, R, 0 a pixel (a true-colour window)."""
        width, full = self.size(window)
        image = self.x11.XGetImage(self.d, window, 0, y, width, height or full, ALL_PLANES,
                                   Z_PIXMAP)
        if not image:
            raise RuntimeError("cannot read the window's pixels")
        i = image.contents
        if i.bits_per_pixel != 32 or i.byte_order != 0:
            raise RuntimeError(f"unexpected picture: {i.bits_per_pixel} bits, order {i.byte_order}")
        data = bytearray(ctypes.string_at(i.data, i.bytes_per_line * i.height))
        self.x11.XFree(i.data)
        self.x11.XFree(image)
        data[3::4] = bytes(len(data) // 4)  # the pad byte, whatever the server kept there
        return data

    def focus(self, window):
        self.x11.XSetInputFocus(self.d, window, REVERT_TO_PARENT, 0)
        self.x11.XSync(self.d, 0)

    def key(self, name):
        """Presses and releases the key of this X name; the time it was sent."""
        code = self.x11.XKeysymToKeycode(self.d, self.x11.XStringToKeysym(name.encode()))
        if not code:
            raise ValueError(f"no key {name!r} on this keyboard")
        sent = time.monotonic()
        self.xtest.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.xtest.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x11.XFlush(self.d)
        return sent

    def close(self):
        self.x11.XCloseDisplay(self.d)


class Displays(Loop):
    """Reads every observer at once."""

    def __init__(self):
        super().__init__()
        self.observers = []

    def wait(self, timeout):
        for o in self.observers:
            o.take(time.monotonic())  # what Xlib queued during a reply
        ready, _, _ = select.select(self.observers, [], [], timeout)
        now = time.monotonic()
        for o in ready:
            o.take(now)
        return now

    def measure(self, seconds, *games):
        """Per game: (the times of its frames, % of a core, wake-ups a second)."""
        before = [len(g.x.frames) for g in games]
        counted = self.metered([g.pid for g in games], seconds)
        return [(g.x.frames[b:], cpu, wake)
                for g, b, (cpu, wake, _) in zip(games, before, counted)]


LOOP = Displays()


class Server:
    """An Xvfb of our own, on the first display number free, with our observer on it."""

    def __init__(self, screen, directory):
        read, write = os.pipe()
        self.log = open(os.path.join(directory, f"xvfb-{screen}.log"), "w")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{screen}x24", "-nolisten",
             "tcp"], pass_fds=[write], stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log)
        os.close(write)
        ready, _, _ = select.select([read], [], [], 10)
        number = os.read(read, 32).decode().strip() if ready else ""
        os.close(read)
        if not number:
            self.process.kill()
            raise RuntimeError(f"Xvfb {screen} did not start; see {self.log.name}")
        self.display = f":{number}"
        self.x = Observer(self.display)
        LOOP.observers.append(self.x)

    def stop(self):
        LOOP.observers.remove(self.x)
        self.x.close()
        self.process.terminate()
        self.process.wait()
        self.log.close()


class Game:
    """The game in its window on one server, started as from a desktop's menu."""

    def __init__(self, game, server, settings, directory):
        self.x = server.x
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "TERM")}
        env.update(DISPLAY=server.display, MISTERO_DISPLAY="window", SDL_AUDIODRIVER="dummy",
                   DBUS_SESSION_BUS_ADDRESS=f"unix:path={directory}/no-bus",
                   XDG_STATE_HOME=tempfile.mkdtemp(dir=directory), **settings)
        self.err = tempfile.TemporaryFile("w+", dir=directory)
        self.maps_before = len(self.x.maps)
        self.start = time.monotonic()
        self.process = subprocess.Popen([game], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.err, stderr=self.err, start_new_session=True)
        self.pid = self.process.pid
        self.window = None
        self.peak_kib = 0

    def failed(self, what):
        self.err.seek(0)
        return RuntimeError(f"{what}; the game's stderr: {self.err.read()[-500:]!r}")

    def wait_window(self):
        """The time the game's window was mapped."""
        def mapped():
            if self.process.poll() is not None:
                raise self.failed(f"the game ended with status {self.process.returncode}")
            for when, window in self.x.maps[self.maps_before:]:
                if self.x.name(window) == TITLE:
                    self.window = window
                    return when
            return None
        LOOP.until(mapped, 10, "no window")
        return mapped()

    def wait_title(self):
        """The time of the first frame after which the title's block letters show."""
        row = self.x.size(self.window)[1] * 7 // 50  # the middle of text row 4 of 25
        seen = 0
        while True:
            LOOP.until(lambda: len(self.x.frames) > seen, 10, "no title")
            seen = len(self.x.frames)
            read_at = self.x.frames[-1]
            strip = self.x.pixels(self.window, row, 1)
            if strip.count(0) != len(strip):
                return read_at

    def has_colour(self, rgb, share=0.0):
        """Whether more than share of the window's pixels (or any, for 0) have the colour."""
        data = self.x.pixels(self.window)
        pattern = bytes((rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF, 0))
        return data.count(pattern) > max(0.0, share * len(data) / 4)

    def wait_colour(self, rgb, what, share=0.0, timeout=15):
        deadline = time.monotonic() + timeout
        while not self.has_colour(rgb, share):
            if time.monotonic() > deadline:
                raise self.failed(f"{what} did not show")
            LOOP.settle(0.2)

    def keys(self, *names):
        for name in names:
            self.x.key(name)
            LOOP.settle(0.05)

    def quiet(self, seconds=QUIET, limit=10.0):
        """Until no frame has come for seconds."""
        if not LOOP.quiet(lambda: self.x.frames[-1] if self.x.frames else self.start, seconds,
                          limit):
            raise self.failed("the window never stood still")

    def read_peak(self):
        kib = peak_memory_kib(self.pid)
        if kib is None:
            raise self.failed("the game ended before its peak memory was read")
        self.peak_kib = max(self.peak_kib, kib)
        return self.peak_kib / 1024

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.err.close()
        LOOP.settle(0.1)  # the screen's repaint where the window was
        self.x.frames.clear()
        self.x.frame_pixels.clear()


def typed_keys(game, samples):
    """Key to frame, in milliseconds, of keys typed at a line with the cursor blinking."""
    frames = game.x.frames
    latencies = []
    # The blink's phase: the latest frame of a blink, the game having been left alone.
    blink = frames[-1]
    for i in range(samples):
        now = time.monotonic()
        # A quarter of a phase after a blink, or a quarter before the next.
        offset = BLINK / 4 if i % 2 == 0 else 3 * BLINK / 4
        due = blink + offset + BLINK * (math.floor((now - blink - offset) / BLINK) + 1)
        LOOP.settle(due - time.monotonic())
        seen = len(frames)
        sent = game.x.key("a" if i % 2 == 0 else "BackSpace")
        LOOP.until(lambda: len(frames) > seen, 2, "no frame after a key")
        latencies.append((frames[seen] - sent) * 1000)
    return latencies


def time_starts(game, server, settings, directory, figures, label):
    for _ in range(STARTS):
        g = Game(game, server, settings, directory)
        mapped = g.wait_window()
        shown = g.wait_title()
        figures.add(f"start to the window mapped, {label} (ms)", (mapped - g.start) * 1000)
        figures.add(f"start to the title's first frame, {label} (ms)", (shown - g.start) * 1000)
        g.end()


def to_help(g):
    """From the title's marquee to help page 1, through the turn's menu of a player who stays."""
    g.keys("1", "a", "b", "a", "b")  # one player, whose code is "ab", given again
    g.quiet()
    g.keys("n")  # stays where he is
    g.quiet()
    g.keys("x", "F1")  # past the turn's screen to the menu, and its help
    g.quiet()
    g.wait_colour(0xAAAAAA, "help page 1", share=0.5)


def to_accusation(g):
    """From help page 1 back to the menu, and the accusation's first question, which waits for a
    number with the cursor blinking."""
    g.keys("Escape", "7")
    LOOP.settle(QUIET)
    g.wait_colour(0xFF5555, "the accusation's first question")


def rate(frames):
    """Frames a second, from the first frame to the last: whole intervals only."""
    return (len(frames) - 1) / (frames[-1] - frames[0]) if len(frames) > 1 else 0.0


class Figures:
    def __init__(self):
        self.values = {}
        self.notes = []

    def add(self, name, value):
        self.values.setdefault(name, []).append(value)


def run(game):
    """Every figure of the window, with notes on them."""
    figures = Figures()
    with tempfile.TemporaryDirectory(prefix="mistero-bench-window-") as directory:
        servers, games = [], []
        try:
            for _, screen, _ in SIZES:
                servers.append(Server(screen, directory))
            for (label, _, settings), server in zip(SIZES, servers):
                time_starts(game, server, settings, directory, figures, label)
            # One game at each size, side by side: each figure is of one process alone.
            for (_, _, settings), server in zip(SIZES, servers):
                games.append(Game(game, server, settings, directory))
            for g in games:
                g.wait_window()
                g.x.focus(g.window)
            for g in games:
                g.wait_colour(0xFF5555, "the title's question", timeout=15)
            LOOP.settle(0.5)
            for (label, _, _), (frames, cpu, wake) in zip(SIZES,
                                                          LOOP.measure(MARQUEE_WINDOW, *games)):
                figures.add(f"frames per marquee step, {label}", rate(frames) * MARQUEE_STEP)
                figures.add(f"wake-ups per marquee step, {label}", wake * MARQUEE_STEP)
                figures.add(f"processor while the marquee runs, {label} (% of a core)", cpu)
            for g in games:
                to_help(g)
            LOOP.settle(HIDDEN_SETTLE)
            for (label, _, _), (frames, cpu, wake) in zip(SIZES,
                                                          LOOP.measure(HIDDEN_WINDOW, *games)):
                figures.add(f"frames in 10 s at help page 1, {label}", len(frames))
                figures.add(f"wake-ups in 10 s at help page 1, {label}", wake * HIDDEN_WINDOW)
                figures.add(f"processor at help page 1, {label} (% of a core)", cpu)
            for g in games:
                to_accusation(g)
            LOOP.settle(1.0)
            before = [len(g.x.frame_pixels) for g in games]
            for (label, _, _), (frames, cpu, wake), g, b in zip(
                    SIZES, LOOP.measure(BLINK_WINDOW, *games), games, before):
                figures.add(f"frames a second, cursor blinking, {label}", rate(frames))
                for pixels in g.x.frame_pixels[b:b + len(frames)]:
                    figures.add(f"pixels sent a blink, {label}", pixels)
                figures.add(f"wake-ups a second, cursor blinking, {label}", wake)
                figures.add(f"processor, cursor blinking, {label} (% of a core)", cpu)
            for (label, _, _), g in zip(SIZES, games):
                latencies = typed_keys(g, KEY_SAMPLES)
                for ms in latencies:
                    figures.add(f"key to frame, {label} (ms)", ms)
                figures.add(f"key to frame, 99th percentile, {label} (ms)", p99_of(latencies))
                late = sum(ms > LATE_KEY_MS for ms in latencies)
                if late:
                    figures.notes.append(f"{late} keys at {label} took over {LATE_KEY_MS:.0f} ms: "
                                         "their frames may be the blink's")
            for (label, _, _), g in zip(SIZES, games):
                figures.add(f"peak resident memory, {label} (MiB)", g.read_peak())
        finally:
            for g in games:
                g.end()
            for s in servers:
                s.stop()
    return figures


# Each row's goal: its text, and the test of the row's median.
GOALS = [
    ("start to the title's first frame", "< 150", lambda v: v < 150),
    ("key to frame, 99th", "< 16.7", lambda v: v < 1000 / 60),
    ("frames per marquee step", "1", lambda v: abs(v - 1) < 0.05),
    ("frames in 10 s", "0", lambda v: v == 0),
    ("wake-ups in 10 s", "0", lambda v: v == 0),
    ("peak resident memory", "< 40", lambda v: v < 40),
]


def report(figures):
    values = figures.values
    width = max(len(n) for n in values)
    print(f"{'the window':<{width}}  {'median':>9} {'min':>9} {'max':>9}   goal")
    missed = []
    for name, v in values.items():
        goal = next(((text, test) for start, text, test in GOALS if name.startswith(start)), None)
        median = statistics.median(v)
        verdict = ""
        if goal:
            verdict = goal[0] + ("" if goal[1](median) else "  MISSED")
            if not goal[1](median):
                missed.append(name)
        print(f"{name:<{width}}  {spread(v)}   {verdict}".rstrip())
    for note in figures.notes:
        print(f"note: {note}")
    return missed


def main_part(game):
    """Measures, then prints the table."""
    print("the window under Xvfb ...", file=sys.stderr)
    started = time.monotonic()
    missed = report(run(game))
    print(f"(the window: {STARTS} starts and {KEY_SAMPLES} keys at each size, "
          f"{time.monotonic() - started:.0f} s)")
    if missed:
        print(f"goals missed: {', '.join(missed)}")


if __name__ == "__main__":
    if len(sys.argv) > 2:
        chosen = [size for size in SIZES if size[0] in sys.argv[2:]]
        if not chosen:
            sys.exit(f"no such size; the sizes: {', '.join(label for label, _, _ in SIZES)}")
        SIZES[:] = chosen
    main_part(os.path.abspath(sys.argv[1]))
