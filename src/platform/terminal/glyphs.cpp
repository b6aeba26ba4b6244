// The glyph table: code page 437 to terminal bytes, with the line-drawing and ASCII stand-ins.
#include "platform/terminal/glyphs.h"

#include <cstddef>

#include "console/cp437.h"

namespace mistero {
namespace {

// For the upper half of the set, row by row from 128: the VT100 line-drawing character
// that stands for it (blank: none), and the ASCII character that stands in last.
constexpr std::string_view LineDrawing =
    "                "   // Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "            }   "   // É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "                "   // á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "aaaxuuukkuxkjjjk"   // ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "mvwtqnttmlvwtqnv"   // └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "vwwmmllnnjl00000"   // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "   {            "   // α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    " gzy    f~~   ~ ";  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ nbsp
constexpr std::string_view Ascii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsut@OOd8oen"
    "=+><()/~o..vn2* ";
static_assert(LineDrawing.size() == 128 && Ascii.size() == 128);

// The terminal's character for a VT100 line-drawing name, from its acsc pairs.
char FromAcsc(std::string_view acsc, char name) {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        if (acsc[i] == name) return acsc[i + 1];
    }
    return 0;
}

Glyph Fallback(std::uint8_t c, std::string_view acsc) {
    if (c < 128) return {std::string(1, static_cast<char>(c)), false};
    const char name = LineDrawing[c - 128];
    if (name != ' ') {
        if (char drawn = FromAcsc(acsc, name)) return {std::string(1, drawn), true};
    }
    return {std::string(1, Ascii[c - 128]), false};
}

}  // namespace

GlyphTable::GlyphTable(Charset charset, std::string_view acsc) {
    for (int i = 0; i < 256; ++i) {
        const auto c = static_cast<std::uint8_t>(i);
        Glyph& g = glyphs_[c];
        if (IsBlank(c)) {
            g = {" ", false};
        } else if (charset == Charset::Utf8) {
            AppendUtf8(g.bytes, Cp437ToUnicode(c));
        } else if (const char32_t u = Cp437ToUnicode(c);
                   charset == Charset::Latin1 && u >= 0xA0 && u <= 0xFF) {
            g = {std::string(1, static_cast<char>(u)), false};
        } else {
            g = Fallback(c, acsc);
        }
    }
}

}  // namespace mistero
