#!/usr/bin/env python3
"""Runs ctest quietly: its whole output goes to a log file, and the terminal gets a start line,
each failure as it comes, a summary, and then every failed test's name with its output.

    usage: tools/run_tests.py LOG [CTEST_ARGUMENT ...]

The log lands in LOG (its folder is made), ctest's JUnit report beside it (LOG with .xml).
On a terminal a progress line is redrawn in place; elsewhere (CI, a pipe) only the lines
above are printed. The exit status is ctest's.
"""

import os
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

WIDTH = 80
# The lines of a failed test's output shown here; the log has them all.
SHOWN_LINES = 120

# ctest's line for an ended test: " 12/711 Test  #34: name .....   Passed    0.12 sec", the name
# of a test with parameters followed by "  # GetParam() = ...".
ENDED = re.compile(r"^\s*(\d+)/(\d+) Test\s+#\d+: (.+?) \.+\s*(\S.*?)\s+([\d.]+) sec\s*$")


def fit(text, width=WIDTH):
    """The text cut to the width, with an ellipsis where it was cut."""
    return text if len(text) <= width else text[: width - 3] + "..."


def outputs(junit):
    """Each test's output in ctest's JUnit report, by name."""
    try:
        root = ElementTree.parse(junit).getroot()
    except (OSError, ElementTree.ParseError):
        return {}
    found = {}
    for case in root.iter("testcase"):
        out = case.find("system-out")
        found[case.get("name", "").split("  # ")[0]] = (
            out.text if out is not None and out.text else "")
    return found


def wrapped(text):
    """The text in lines of the width at most, broken after a space, a slash or a dot and the
    later lines indented: a test's long name whole."""
    lines, line = [], ""
    for part in filter(None, re.findall(r"[^/.\s]*[/.\s]?", text)):
        if line.strip() and len(line) + len(part.rstrip()) > WIDTH:
            lines.append(line.rstrip())
            line = "    "
        line += part
    lines.append(line.rstrip())
    return lines


class Progress:
    """The progress line: redrawn in place on a terminal, never printed elsewhere."""

    def __init__(self):
        self.tty = sys.stdout.isatty()
        self.shown = False

    def show(self, text):
        if self.tty:
            sys.stdout.write("\r\033[K" + fit(text, WIDTH - 1))
            sys.stdout.flush()
            self.shown = True

    def clear(self):
        if self.shown:
            sys.stdout.write("\r\033[K")
            sys.stdout.flush()
            self.shown = False

    def say(self, text):
        self.clear()
        print("\n".join(wrapped(text)), flush=True)


def lines_of(ctest):
    """ctest's lines as they come, until it ends or Ctrl+C stops the reading."""
    try:
        yield from ctest.stdout
    except KeyboardInterrupt:
        return


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    log = os.path.abspath(argv[1])
    junit = os.path.splitext(log)[0] + ".xml"
    os.makedirs(os.path.dirname(log), exist_ok=True)
    if os.path.exists(junit):
        os.remove(junit)
    command = ["ctest", *argv[2:], "--output-junit", junit]
    progress = Progress()
    shown_log = os.path.relpath(log)
    progress.say(f"Testing; the whole log in {shown_log}")

    started = time.monotonic()
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    failed = []
    skipped = []
    total = 0
    with open(log, "w", encoding="utf-8", errors="replace") as out:
        out.write("$ " + " ".join(command) + "\n")
        ctest = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, errors="replace")
        for line in lines_of(ctest):
            out.write(line)
            ended = ENDED.match(line)
            if not ended:
                continue
            total = int(ended.group(2))
            name, status, took = ended.group(3), ended.group(4), ended.group(5)
            name = name.split("  # ")[0]
            if status == "Passed":
                counts["passed"] += 1
            elif "Skipped" in status or "Not Run (Disabled)" in status:
                counts["skipped"] += 1
                skipped.append(name)
            else:
                counts["failed"] += 1
                failed.append(name)
                progress.say(f"FAILED {name} ({status.lstrip('*')}, {took} s)")
            done = sum(counts.values())
            progress.show(f"[{done}/{total}] {counts['failed']} failed: {name}")
        try:
            status = ctest.wait()
        except KeyboardInterrupt:  # ctest has the same Ctrl+C, and ends on its own
            status = ctest.wait()
    progress.clear()

    logged = outputs(junit)
    for name in failed:
        lines = logged.get(name, "").rstrip("\n").split("\n")
        cut = f" (the last {SHOWN_LINES} of {len(lines)} lines)" if len(lines) > SHOWN_LINES else ""
        print()
        print("\n".join(wrapped(f"=== {name}: its output{cut}")))
        for line in lines[-SHOWN_LINES:]:
            print(line)
    elapsed = time.monotonic() - started
    done = sum(counts.values())
    if done == 0 or (status != 0 and not failed):
        # ctest itself could not run the tests: its own last words.
        with open(log, encoding="utf-8", errors="replace") as text:
            tail = text.readlines()[-20:]
        print()
        print(f"=== ctest ended with status {status}; the end of its output:")
        sys.stdout.writelines(tail)
    print()
    for name in skipped:
        print("\n".join(wrapped(f"skipped: {name}")))
    print(fit(f"{done} tests: {counts['passed']} passed, {counts['failed']} failed, "
              f"{counts['skipped']} skipped, in {elapsed:.0f} s"))
    if failed or status != 0:
        print(fit(f"The whole log: {shown_log}"))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
