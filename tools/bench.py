#!/usr/bin/python3
"""Measures what the real game costs, running build/mistero under a pseudo-terminal.

usage: bench.py mistero case_of_the_day frozen_day.so [--runs N] [--samples N]

Every figure is the median of several runs, with the minimum and maximum beside it.
The clock of day is frozen (frozen_day.so, preloaded) so that the case dealt is known and a game
can be won; the steady clock, which the game's timing uses, is left alone.
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time

FROZEN_DAY_LIB = None  # set from the command line
FROZEN_HUNDREDTHS = 10 * 3600 * 100
TICKS = os.sysconf("SC_CLK_TCK")
MARQUEE_STEP = 0.110


class Session:
    """One run of the game in an 80x25 pseudo-terminal, with every byte it writes timed."""

    def __init__(self, binary):
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   TZ="UTC")
        env["LD_PRELOAD"] = FROZEN_DAY_LIB
        self.start = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(binary, [binary], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.chunks = []  # (time, bytes)
        self.seen = 0  # bytes of output already searched past
        self.rusage = None
        self.status = None

    def output(self):
        return b"".join(c for _, c in self.chunks)

    def pump(self, timeout):
        """Reads what the game writes for up to timeout seconds; False at its end."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            return False
        self.chunks.append((time.monotonic(), data))
        return True

    def wait_for(self, text, timeout=30.0):
        """Waits until text appears after the last match; returns the time of its chunk."""
        needle = text.encode("utf-8")
        deadline = time.monotonic() + timeout
        while True:
            data = self.output()
            index = data.find(needle, self.seen)
            if index >= 0:
                end = index + len(needle)
                self.seen = end
                total = 0
                for t, chunk in self.chunks:
                    total += len(chunk)
                    if total >= end:
                        return t
            if time.monotonic() > deadline:
                raise TimeoutError(f"{text!r} did not appear; last output: {data[-300:]!r}")
            if not self.pump(0.5):
                raise EOFError(f"the game ended before {text!r}")

    def settle(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not self.pump(max(0.0, deadline - time.monotonic())):
                break

    def bytes_total(self):
        return sum(len(c) for _, c in self.chunks)

    def send(self, keys):
        os.write(self.fd, keys.encode("utf-8") if isinstance(keys, str) else keys)
        return time.monotonic()

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS

    def finish(self, timeout=30.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status, self.rusage = status, rusage
                return time.monotonic()
            self.pump(0.01)
        os.kill(self.pid, signal.SIGTERM)
        _, self.status, self.rusage = os.wait4(self.pid, 0)
        return time.monotonic()

    def peak_mib(self):
        return self.rusage.ru_maxrss / 1024.0


def to_menu(s):
    """From a code check to the options menu of a one-player game that stays put."""
    s.wait_for("codice segreto.")
    s.send("AB")
    s.wait_for("Vuoi lasciare questa stanza")
    s.send("N")
    s.wait_for("Premi un tasto per continuare.")
    s.send("x")
    s.wait_for("Scegli l`opzione")


def start_one_player(s, figures):
    t_title = s.wait_for("PC IBM VERSION 2.0", timeout=10)
    figures["start to title drawn (ms)"].append((t_title - s.start) * 1000)
    t_prompt = s.wait_for("Quanti giocatori")
    figures["title tune length (ms; nominal 4825)"].append((t_prompt - t_title) * 1000 - 2200)
    s.settle(1.0)
    before, cpu0, t0 = s.bytes_total(), s.cpu_seconds(), time.monotonic()
    s.settle(10.0)
    elapsed = time.monotonic() - t0
    figures["bytes per marquee step"].append((s.bytes_total() - before) / (elapsed / MARQUEE_STEP))
    figures["CPU while the marquee runs (% of a core)"].append(
        100 * (s.cpu_seconds() - cpu0) / elapsed)
    s.send("1")
    s.wait_for("INSERIMENTO CODICI SEGRETI")
    s.send("AB")


def bench_run(binary, samples, figures):
    s = Session(binary)
    start_one_player(s, figures)
    s.wait_for("codice segreto.")
    before = s.bytes_total()
    s.send("AB")
    s.wait_for("Vuoi lasciare questa stanza")
    s.settle(0.2)
    figures["bytes for the movement screen after the code check"].append(s.bytes_total() - before)
    s.send("N")
    s.wait_for("Ok, non ti muovi.")
    s.settle(0.3)
    before = s.bytes_total()
    s.wait_for("Premi un tasto per continuare.")
    s.settle(0.3)
    figures["bytes for the turn screen"].append(s.bytes_total() - before)
    cpu0, t0 = s.cpu_seconds(), time.monotonic()
    s.settle(10.0)
    figures["CPU while waiting at a key prompt (% of a core)"].append(
        100 * (s.cpu_seconds() - cpu0) / (time.monotonic() - t0))
    s.send("x")
    s.wait_for("Scegli l`opzione")
    for i in range(samples):
        s.settle(0.05)
        sent = s.send("1")
        shown = s.wait_for("Premi un tasto per continuare.")
        figures["key to screen, menu 1 to the Resti fermo page (ms)"].append((shown - sent) * 1000)
        s.send("x")
        t_banner = s.wait_for("fine turno.")
        t_check = s.wait_for("codice segreto.")
        figures["end-of-turn jingle length (ms; nominal 3880)"].append((t_check - t_banner) * 1000)
        s.seen -= len("codice segreto.")
        if i + 1 < samples:
            to_menu(s)
    to_menu(s)
    s.send("7")
    for prompt, answer in (("della vittima", "10"), ("della stanza", "1"),
                           ("dell`arma", "1"), ("assassino :", "1")):
        s.wait_for(prompt)
        s.send(answer + "\r")
    t_verdict = s.wait_for("falso arresto")
    t_none = s.wait_for("Nessun giocatore ha risolto il caso.")
    figures["false-arrest tune length (ms; nominal 6200)"].append((t_none - t_verdict) * 1000)
    s.finish()
    figures["peak resident memory (MiB)"].append(s.peak_mib())


def victory_run(binary, case_tool, figures):
    import subprocess
    answers = subprocess.run([case_tool, str(FROZEN_HUNDREDTHS)], check=True,
                             capture_output=True, text=True).stdout.split()
    s = Session(binary)
    s.wait_for("Quanti giocatori")
    s.send("1")
    s.wait_for("INSERIMENTO CODICI SEGRETI")
    s.send("AB")
    to_menu(s)
    s.send("7")
    for prompt, answer in zip(("della vittima", "della stanza", "dell`arma", "assassino :"),
                              answers):
        s.wait_for(prompt)
        s.send(answer + "\r")
    t_verdict = s.wait_for("ha risolto il caso !", timeout=20)
    # The last screen is printed again into the normal screen once the tune is over.
    t_end = s.wait_for("ha risolto il caso !", timeout=20)
    s.finish()
    figures["victory tune length (ms; nominal 8100)"].append((t_end - t_verdict) * 1000)


def percentile(values, p):
    ordered = sorted(values)
    k = min(len(ordered) - 1, max(0, round(p / 100 * (len(ordered) - 1))))
    return ordered[k]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("case_tool")
    parser.add_argument("frozen_day")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--samples", type=int, default=8)
    args = parser.parse_args()
    global FROZEN_DAY_LIB
    FROZEN_DAY_LIB = os.path.abspath(args.frozen_day)
    from collections import defaultdict
    figures = defaultdict(list)
    for run in range(args.runs):
        print(f"run {run + 1} of {args.runs} ...", file=sys.stderr)
        bench_run(args.binary, args.samples, figures)
        victory_run(args.binary, args.case_tool, figures)
    width = max(len(k) for k in figures)
    print(f"{'figure':<{width}}  {'median':>9} {'min':>9} {'max':>9}")
    for name, values in figures.items():
        print(f"{name:<{width}}  {statistics.median(values):9.2f} {min(values):9.2f} "
              f"{max(values):9.2f}")
    latency = figures["key to screen, menu 1 to the Resti fermo page (ms)"]
    print(f"{'key to screen, 99th percentile (ms)':<{width}}  {percentile(latency, 99):9.2f}")


if __name__ == "__main__":
    main()
