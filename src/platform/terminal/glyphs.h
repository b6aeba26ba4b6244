// How each code page 437 character is drawn on a terminal: as UTF-8, as Latin-1, or
// through the terminal's line-drawing set with plain ASCII where it has none.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mistero {

enum class Charset { Utf8, Latin1, Ascii };

// The bytes of one character; alternate: they belong to the line-drawing set.
struct Glyph {
    std::string bytes;
    bool alternate = false;
};

class GlyphTable {
  public:
    // acsc: the terminal's line-drawing pairs (empty: none); used only without UTF-8.
    GlyphTable(Charset charset, std::string_view acsc);
    const Glyph& For(std::uint8_t c) const { return glyphs_[c]; }

  private:
    std::array<Glyph, 256> glyphs_;
};

// True for the characters that show as an empty cell.
constexpr bool IsBlank(std::uint8_t c) {
    return c == ' ' || c == 0 || c == 255 || c < 32 || c == 127;
}

}  // namespace mistero
