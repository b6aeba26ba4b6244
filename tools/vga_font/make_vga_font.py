#!/usr/bin/env python3
"""Makes the VGA text font as C++ data: 256 code page 437 glyphs of 9x16 pixels.

Usage: make_vga_font.py FONT.ttf CP437.cpp OUTPUT.cpp

FONT is a pixel font drawn on the VGA's 9x16 cell (Px_IBM_VGA9.ttf of Debian's fonts-pc):
every outline point lies on the pixel grid, so each glyph is rasterised exactly by filling
the pixels whose centres lie inside its outline (nonzero winding). CP437.cpp is the console's
character set (src/console/cp437.cpp): its upper-half table says which Unicode character
each code from 128 shows, so the font and the console never disagree. Codes 32..126 are
ASCII; 1..31 and 127 are the PC's graphic glyphs, which the console never maps; 0 shows
what the console maps it to, a space.

Each glyph row becomes a 9-bit mask, bit 8 the leftmost pixel. Any glyph that is missing,
off the grid, outside the cell, curved or not 9 pixels wide stops the build.
"""
import pathlib
import re
import sys

from fontTools.ttLib import TTFont

CELL_WIDTH = 9
CELL_HEIGHT = 16

# What the PC's ROM shows for the control codes (and 127, the house).
CONTROL_GLYPHS = {
    **dict(zip(range(1, 32), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")),
    127: "⌂",
}

UPPER_HALF = re.compile(r"UpperHalf\s*=\s*\{(.*?)\};", re.S)
CHAR32 = re.compile(r"U'(\\u[0-9A-Fa-f]{4}|\\U[0-9A-Fa-f]{8}|[^'\\])'")


class FontError(Exception):
    pass


def upper_half(cp437_source: str) -> list:
    """The 128 characters of codes 128..255, read from the console's table."""
    match = UPPER_HALF.search(cp437_source)
    if not match:
        raise FontError("no UpperHalf table in the code page 437 source")
    chars = []
    for literal in CHAR32.findall(match.group(1)):
        chars.append(chr(int(literal[2:], 16)) if literal.startswith("\\") else literal)
    if len(chars) != 128:
        raise FontError(f"UpperHalf has {len(chars)} characters, not 128")
    return chars


def code_page(cp437_source: str) -> list:
    """The Unicode character drawn for each of the 256 codes."""
    chars = [" "] + [CONTROL_GLYPHS[c] for c in range(1, 32)]
    chars += [chr(c) for c in range(32, 127)] + [CONTROL_GLYPHS[127]]
    return chars + upper_half(cp437_source)


class PixelFont:
    """The font's glyphs on its native grid: one pixel per units_per_pixel font units."""

    def __init__(self, path: str):
        self.font = TTFont(path)
        units_per_em = self.font["head"].unitsPerEm
        hhea = self.font["hhea"]
        # The em is the cell's height: the font is drawn for 16 pixels per em, from the
        # ascent at the top of row 0 down to the descent at the bottom of row 15.
        if units_per_em % CELL_HEIGHT:
            raise FontError(f"{units_per_em} units per em do not split into {CELL_HEIGHT} rows")
        self.units_per_pixel = units_per_em // CELL_HEIGHT
        self.ascent = hhea.ascent
        if hhea.ascent - hhea.descent != units_per_em:
            raise FontError(f"ascent {hhea.ascent} to descent {hhea.descent} is not one em")
        if self.ascent % self.units_per_pixel:
            raise FontError(f"the ascent {self.ascent} is off the pixel grid")
        self.cmap = self.font.getBestCmap()
        self.glyf = self.font["glyf"]
        self.hmtx = self.font["hmtx"]

    def grid(self, value: int, what: str) -> int:
        if value % self.units_per_pixel:
            raise FontError(f"{what}: {value} is off the pixel grid")
        return value // self.units_per_pixel

    def contours(self, char: str) -> list:
        """The glyph's outline as closed polygons in pixels, y down from the cell's top."""
        name = self.cmap.get(ord(char))
        if name is None:
            raise FontError(f"no glyph for U+{ord(char):04X}")
        what = f"U+{ord(char):04X} ({name})"
        if self.hmtx[name][0] != CELL_WIDTH * self.units_per_pixel:
            raise FontError(f"{what}: advance {self.hmtx[name][0]} is not {CELL_WIDTH} pixels")
        glyph = self.glyf[name]
        if glyph.numberOfContours == 0:
            return []
        coordinates, ends, flags = glyph.getCoordinates(self.glyf)
        if any(not flag & 1 for flag in flags):
            raise FontError(f"{what}: a curve in a pixel font")
        points = []
        for x, y in coordinates:
            column = self.grid(x, what)
            row = self.grid(self.ascent - y, what)
            if not (0 <= column <= CELL_WIDTH and 0 <= row <= CELL_HEIGHT):
                raise FontError(f"{what}: point ({x}, {y}) lies outside the cell")
            points.append((column, row))
        polygons, start = [], 0
        for end in ends:
            polygons.append(points[start : end + 1])
            start = end + 1
        return polygons


def winding(polygons: list, x: float, y: float) -> int:
    """The winding number of the outline around a point that lies on no edge."""
    total = 0
    for polygon in polygons:
        for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
            if (y0 <= y) == (y1 <= y):
                continue
            crossing = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            if crossing > x:
                total += 1 if y1 > y0 else -1
    return total


def rasterise(polygons: list) -> list:
    """16 rows of 9-bit masks, bit 8 the leftmost pixel."""
    rows = []
    for row in range(CELL_HEIGHT):
        mask = 0
        for column in range(CELL_WIDTH):
            if winding(polygons, column + 0.5, row + 0.5) != 0:
                mask |= 1 << (CELL_WIDTH - 1 - column)
        rows.append(mask)
    return rows


def source(font_name: str, chars: list, glyphs: list) -> str:
    lines = [
        f"// Generated by tools/vga_font/make_vga_font.py from {font_name}; do not edit.",
        "// The VGA text font (font: VileR, int10h.org, CC BY-SA 4.0): for each code page 437",
        "// code, 16 rows of 9 pixels, bit 8 the leftmost, and the character it shows.",
        '#include "platform/vga/vga_font.h"',
        "",
        "namespace mistero::vga {",
        "",
        "// clang-format off",
        "constexpr std::array<GlyphRows, 256> Glyphs = {{",
    ]
    for code, rows in enumerate(glyphs):
        masks = ", ".join(f"0x{mask:03X}" for mask in rows)
        lines.append(f"    {{{masks}}},  // 0x{code:02X} U+{ord(chars[code]):04X}")
    lines += ["}};", "", "constexpr std::array<char32_t, 256> GlyphCharacters = {"]
    for start in range(0, 256, 8):
        row = ", ".join(f"0x{ord(c):04X}" for c in chars[start : start + 8])
        lines.append(f"    {row},")
    lines += ["};", "// clang-format on", "", "}  // namespace mistero::vga", ""]
    return "\n".join(lines)


def main(argv: list) -> int:
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    font_path, cp437_path, output_path = argv[1:]
    try:
        chars = code_page(pathlib.Path(cp437_path).read_text(encoding="utf-8"))
        font = PixelFont(font_path)
        glyphs = [rasterise(font.contours(char)) for char in chars]
    except (FontError, OSError) as error:
        print(f"make_vga_font: {error}", file=sys.stderr)
        return 1
    output = pathlib.Path(output_path)
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(source(pathlib.Path(font_path).name, chars, glyphs), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
