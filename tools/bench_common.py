"""What the terminal's and the window's benchmarks share: the meters of a process's processor
time, wake-ups and peak memory, the event loop that reads them while it waits, and the
figures' arithmetic.

Processor time is the sum of every thread's time on a core (the first field of
/proc/PID/task/*/schedstat, in nanoseconds); wake-ups are the sum of every thread's context
switches, voluntary and not. Both are read every TICK seconds while a window is open, so that
a thread that ends in the window keeps what it had at its last reading and one that starts
counts from nothing. Peak memory is the process's own VmHWM.
"""
import os
import statistics
import time

TICK = 0.02  # seconds between two readings of the meters
MARQUEE_STEP = 0.110  # one step of the title's marquee, in seconds


def thread_counters(pid):
    """{tid: (nanoseconds on a core, context switches)} of every thread alive now."""
    counters = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return counters
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                switches = sum(int(line.split()[1]) for line in f
                               if line.startswith(("voluntary_ctxt", "nonvoluntary_ctxt")))
        except (OSError, ValueError, IndexError):
            continue  # the thread ended meanwhile
        counters[tid] = (ns, switches)
    return counters


def peak_memory_kib(pid):
    """The process's peak resident memory (VmHWM) in KiB, or None once it has ended."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return None


class Meter:
    """Processor time and wake-ups of one process over a window, summed over its threads."""

    def __init__(self, pid):
        self.pid = pid
        self.first = thread_counters(pid)
        self.last = dict(self.first)
        self.start = time.monotonic()

    def tick(self):
        self.last.update(thread_counters(self.pid))

    def result(self):
        """(% of a core, wake-ups a second) since the start."""
        self.tick()
        elapsed = time.monotonic() - self.start
        ns = sum(v[0] - self.first.get(t, (0, 0))[0] for t, v in self.last.items())
        switches = sum(v[1] - self.first.get(t, (0, 0))[1] for t, v in self.last.items())
        return 100 * ns / 1e9 / elapsed, switches / elapsed


class Loop:
    """Waits for what the programs measured send, and reads everything watched every TICK
    seconds in between. Each benchmark says in wait() what it waits for."""

    def __init__(self):
        self.watched = []  # whatever has a tick(): meters, and sessions that read their peak
        self.last_tick = 0.0

    def wait(self, timeout):
        """Waits up to timeout seconds for input and takes it; returns the time it woke."""
        raise NotImplementedError

    def pump(self, timeout):
        if self.watched:
            timeout = min(timeout, TICK)
        now = self.wait(max(0.0, timeout))
        if self.watched and now - self.last_tick >= TICK:
            self.last_tick = now
            for w in self.watched:
                w.tick()

    def settle(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.pump(deadline - time.monotonic())

    def until(self, done, timeout, what):
        """Pumps until done() holds; TimeoutError(what) after timeout seconds."""
        deadline = time.monotonic() + timeout
        while not done():
            if time.monotonic() > deadline:
                raise TimeoutError(what)
            self.pump(min(0.05, deadline - time.monotonic()))

    def quiet(self, last, seconds, limit):
        """Pumps until nothing has come for seconds, last() being the time of the latest
        input; False if that has not happened within limit seconds."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            since = time.monotonic() - last()
            if since >= seconds:
                return True
            self.pump(seconds - since)
        return False

    def metered(self, pids, seconds):
        """Lets the processes run for seconds; per process (% of a core, wake-ups a second,
        the seconds counted)."""
        meters = [Meter(pid) for pid in pids]
        self.watched.extend(meters)
        t0 = time.monotonic()
        self.settle(seconds)
        elapsed = time.monotonic() - t0
        for m in meters:
            self.watched.remove(m)
        return [(*m.result(), elapsed) for m in meters]


def p99_of(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(0.99 * (len(ordered) - 1))))]


def spread(values):
    """The median, minimum and maximum of values, in three columns."""
    return f"{statistics.median(values):9.2f} {min(values):9.2f} {max(values):9.2f}"
