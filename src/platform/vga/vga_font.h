// The VGA's text font, 9x16 pixels a character, as data generated at build time from a pixel
// font (tools/vga_font/make_vga_font.py), so nothing is read at run time.
#pragma once

#include <array>
#include <cstdint>

namespace mistero::vga {

inline constexpr int CellWidth = 9;
inline constexpr int CellHeight = 16;

// One glyph: 16 rows from the top, each a 9-bit mask with bit 8 the leftmost pixel. Like the
// VGA, the line and block characters 0xC0..0xDF carry their eighth column into the ninth, so
// lines and blocks join; every other glyph leaves the ninth column blank.
using GlyphRows = std::array<std::uint16_t, CellHeight>;

// The glyph of every code page 437 code. 1..31 and 127 are the PC's graphic glyphs (smiling
// faces, card suits, arrows, the house); 0, 32 and 255 are blank.
extern const std::array<GlyphRows, 256> Glyphs;

// The Unicode character each glyph was drawn from, as the console's character set maps the
// code (console/cp437.h), save for 1..31 and 127, which the console does not map.
extern const std::array<char32_t, 256> GlyphCharacters;

// True when pixel column x (0 leftmost) of row y of the glyph is set.
constexpr bool PixelSet(const GlyphRows& glyph, int x, int y) {
    return ((glyph[y] >> (CellWidth - 1 - x)) & 1) != 0;
}

}  // namespace mistero::vga
