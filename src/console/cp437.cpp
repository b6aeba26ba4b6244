// Code page 437 tables: the upper half of the set and the glyphs of the control range.
#include "console/cp437.h"

#include <array>

namespace mistero {
namespace {

// clang-format off
constexpr std::array<char32_t, 128> UpperHalf = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

// The other way round, by code point: every character of the upper half lies below U+25A1
// (0: not in the set; the upper half's codes are never 0).
constexpr char32_t HighestUpper = U'■';
// Inverts UpperHalf at compile time into one byte per code point from 0 to U+25A0, so a lookup is
// a single index. The entries UpperHalf doesn't name keep the 0 that means "not in the set".
constexpr auto FromUnicode = [] {
    std::array<std::uint8_t, HighestUpper + 1> table{};
    for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
        // The index is the code point and the value the code: 'Ç' (U+00C7) is entry 0 and gives
        // 128, the no-break space is entry 127 and gives 255, the most a byte holds.
        table[UpperHalf[i]] = static_cast<std::uint8_t>(128 + i);
    }
    return table;
}();
// Stops the build if a character above HighestUpper is put into UpperHalf; UnicodeToCp437 relies
// on that bound before it indexes FromUnicode.
static_assert([] {
    for (char32_t u : UpperHalf) {
        if (u > HighestUpper) return false;
    }
    return true;
}());

}  // namespace

// Codes 32 to 126 are the same in both sets. Control codes become blanks, so they don't survive a
// round trip: 7 gives U' ', which maps back to 32.
char32_t Cp437ToUnicode(std::uint8_t c) {
    if (c >= 128) return UpperHalf[c - 128];
    if (c < 32 || c == 127) return U' ';  // control codes are never drawn as glyphs here
    return c;
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t u) {
    if (u >= 32 && u < 127) return static_cast<std::uint8_t>(u);
    // The bound is tested first because FromUnicode ends at HighestUpper. Control characters and
    // 127 also come here, find 0 and give no code.
    if (u <= HighestUpper && FromUnicode[u] != 0) return FromUnicode[u];
    return std::nullopt;
}

// The caller must make sure that i < text.size(), as the first byte is read unchecked. At least
// that byte is consumed, even when the result is U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return U'\uFFFD';
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. "è"
    // is C3 A8: 3 from the lead, then (3 << 6) | 0x28 = 0xE8.
    char32_t u = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // i stays on the byte that broke the sequence, so the next call reads it as a lead
            // byte and no good character is swallowed.
            return U'\uFFFD';
        }
        u = (u << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return u;
}

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    // Each decoded character takes at least one byte and yields exactly one, so the output never
    // outgrows this.
    out.reserve(utf8.size());
    // The loop has no step of its own: DecodeUtf8 moves i.
    for (std::size_t i = 0; i < utf8.size();) {
        out.push_back(static_cast<char>(UnicodeToCp437(DecodeUtf8(utf8, i)).value_or('?')));
    }
    return out;
}

// Picks the shortest form by range, then sends six bits in each continuation byte: U+2588 becomes
// E2 96 88.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

}  // namespace mistero
