#!/usr/bin/env python3
"""Makes the game's icons: the title's block M in the VGA palette, as hicolor PNGs.

Usage: make_icons.py [OUTPUT_DIR]    (default: packaging/icons/hicolor)

Writes OUTPUT_DIR/<n>x<n>/apps/mistero.png for every size in DESIGNS. Each size is drawn on
its own pixel grid (no scaling, no smoothing), so every edge falls on a pixel and the icon is
as crisp at 16 pixels as at 256. The M keeps the title screen's shape: two notched top
halves, a full bar, and the legs split from the middle by two gaps. It is light yellow with
a red shadow to the lower right, in a black tile framed in red, as the game draws its boxes.
The files depend only on this script (no time stamps), so making them again changes nothing.
"""
import pathlib
import struct
import sys
import zlib
from typing import NamedTuple

# The VGA's text colours that the icon uses (the BIOS palette).
BLACK = (0x00, 0x00, 0x00)
RED = (0xAA, 0x00, 0x00)
LIGHT_RED = (0xFF, 0x55, 0x55)
YELLOW = (0xFF, 0xFF, 0x55)


class BlockM(NamedTuple):
    """The M in pixels: the widths of its columns and the heights of its rows."""

    leg: int  # each outer leg
    gap: int  # the gap between a leg and the middle, in the lower rows
    middle: int  # the middle stroke, between the gaps
    notch: int  # the notch at the top, in the middle
    top: int  # rows with the notch
    bar: int  # the full bar
    bottom: int  # rows with the two gaps

    @property
    def width(self) -> int:
        return 2 * self.leg + 2 * self.gap + self.middle

    @property
    def height(self) -> int:
        return self.top + self.bar + self.bottom

    def rects(self, x: int, y: int) -> list:
        """The M's filled rectangles (x, y, width, height) with its top left at (x, y)."""
        half = (self.width - self.notch) // 2
        bar_y = y + self.top
        low_y = bar_y + self.bar
        return [
            (x, y, half, self.top),
            (x + self.width - half, y, half, self.top),
            (x, bar_y, self.width, self.bar),
            (x, low_y, self.leg, self.bottom),
            (x + self.leg + self.gap, low_y, self.middle, self.bottom),
            (x + self.width - self.leg, low_y, self.leg, self.bottom),
        ]


class Design(NamedTuple):
    """One size: the tile's transparent margin, its frames and the M with its shadow."""

    margin: int  # transparent pixels around the black tile
    frames: tuple  # (inset from the tile's edge, thickness, colour), outermost first
    letter: BlockM
    shadow: int  # the shadow's offset to the right and down


# Hand-set for each size, so that strokes, gaps and frames are whole pixels everywhere.
DESIGNS = {
    16: Design(0, ((0, 1, RED),), BlockM(3, 1, 3, 1, 4, 2, 4), 1),
    22: Design(1, ((0, 1, RED),), BlockM(4, 1, 5, 1, 5, 2, 5), 1),
    24: Design(1, ((0, 1, RED),), BlockM(4, 2, 4, 2, 5, 2, 5), 1),
    32: Design(1, ((0, 1, LIGHT_RED), (2, 1, RED)), BlockM(5, 2, 6, 2, 7, 3, 7), 1),
    48: Design(2, ((0, 2, LIGHT_RED), (3, 2, RED)), BlockM(7, 3, 10, 3, 10, 4, 10), 2),
    64: Design(2, ((0, 2, LIGHT_RED), (4, 2, RED)), BlockM(9, 4, 12, 4, 13, 6, 13), 3),
    128: Design(4, ((0, 4, LIGHT_RED), (8, 4, RED)), BlockM(18, 8, 24, 8, 26, 12, 26), 6),
    256: Design(8, ((0, 8, LIGHT_RED), (16, 8, RED)), BlockM(36, 16, 48, 16, 52, 24, 52), 12),
}


class Canvas:
    """An RGBA picture, transparent to start with."""

    def __init__(self, size: int):
        self.size = size
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def fill(self, x: int, y: int, width: int, height: int, colour: tuple) -> None:
        if x < 0 or y < 0 or x + width > self.size or y + height > self.size:
            raise ValueError(f"{width}x{height} at ({x}, {y}) leaves the {self.size}-pixel icon")
        for row in self.pixels[y : y + height]:
            row[x : x + width] = [colour + (255,)] * width

    def frame(self, x: int, y: int, width: int, thickness: int, colour: tuple) -> None:
        """A square outline whose outer edge is width pixels wide."""
        self.fill(x, y, width, thickness, colour)
        self.fill(x, y + width - thickness, width, thickness, colour)
        self.fill(x, y, thickness, width, colour)
        self.fill(x + width - thickness, y, thickness, width, colour)


def draw(size: int, design: Design) -> Canvas:
    canvas = Canvas(size)
    tile = size - 2 * design.margin
    canvas.fill(design.margin, design.margin, tile, tile, BLACK)
    for inset, thickness, colour in design.frames:
        start = design.margin + inset
        canvas.frame(start, start, tile - 2 * inset, thickness, colour)
    inner = design.margin + (design.frames[-1][0] + design.frames[-1][1] if design.frames else 0)
    room = size - 2 * inner
    letter = design.letter
    # The M and its shadow together sit in the middle of the room inside the frames.
    x = inner + (room - letter.width - design.shadow) // 2
    y = inner + (room - letter.height - design.shadow) // 2
    if x <= inner or y <= inner:
        raise ValueError(f"the {size}-pixel M touches its frame")
    for rect in letter.rects(x + design.shadow, y + design.shadow):
        canvas.fill(*rect, RED)
    for rect in letter.rects(x, y):
        canvas.fill(*rect, YELLOW)
    return canvas


def png(canvas: Canvas) -> bytes:
    """The picture as a PNG: 8-bit RGBA, no filter, no time stamp."""

    def chunk(kind: bytes, data: bytes) -> bytes:
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in canvas.pixels)
    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def main(argv: list) -> int:
    if len(argv) > 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1] if len(argv) == 2 else "packaging/icons/hicolor")
    for size, design in DESIGNS.items():
        path = root / f"{size}x{size}" / "apps" / "mistero.png"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(draw(size, design)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
