#!/usr/bin/env python3
"""Checks that every include in src/ points down the layers, never up or sideways.

Each folder may include its own headers and those of the folders it stands on, as listed
below; the CMake libraries link in the same order. Prints each include that breaks the
order and exits with 1 if there is one.
"""
import pathlib
import re
import sys

GAME_BASE = ["console", "world", "help", "ui"]
SUBSYSTEMS = ["movement", "actions", "accusation"]

# Folder: the folders it may include besides its own.
ALLOWED = {
    "console": [],
    "world": ["console"],
    "help": ["world", "console"],
    "ui": ["help", "world", "console"],
    **{s: GAME_BASE for s in SUBSYSTEMS},
    "turns": GAME_BASE + SUBSYSTEMS,
    "platform/native": ["console"],
    "platform/synth": ["console"],
    # SDL2's functions, loaded at their first call; the audio device and the window link it.
    "platform/loader": [],
    "platform/audio": ["platform/synth", "platform/native", "console"],
    "platform/terminal": ["platform/audio", "platform/native", "console"],
    "platform/vga": ["console"],
    "platform/window": ["platform/vga", "platform/audio", "platform/native", "console"],
    # main.cpp and web_main.cpp; main asks the speaker whether its thread was left running.
    ".": ["turns", "console", "platform/native", "platform/audio", "platform/terminal",
          "platform/window", "platform/web"],
    # The page plays the synth through Web Audio: SDL's device and its threads are not for it,
    # nor the native platforms' signals and files.
    "platform/web": ["platform/vga", "platform/synth", "console"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path: str) -> str:
    """The layer a path inside src/ belongs to: the longest listed folder that holds it."""
    parent = str(pathlib.PurePosixPath(path).parent)
    best = None
    for layer in ALLOWED:
        if layer != "." and (parent == layer or parent.startswith(layer + "/")):
            if best is None or len(layer) > len(best):
                best = layer
    if best is None and parent == ".":
        best = "."
    return best


def main() -> int:
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        rel = file.relative_to(src).as_posix()
        layer = folder_of(rel)
        if layer is None:
            faults.append(f"src/{rel}: folder not in the layer list")
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target is None:
                faults.append(f"src/{rel}:{number}: includes {match.group(1)}, in no layer")
            elif target != layer and target not in ALLOWED[layer]:
                faults.append(f"src/{rel}:{number}: {layer}/ includes {match.group(1)}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
