// Code page 437: the PC character set, mapped to and from Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mistero {

// The Unicode character that shows code page 437 character c.
char32_t Cp437ToUnicode(std::uint8_t c);

// The code page 437 character for a Unicode character, if the set has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t u);

// Decodes the UTF-8 character that starts at text[i] and moves i past it;
// a malformed sequence gives U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

// Converts UTF-8 text to code page 437; characters the set lacks become '?'.
std::string Utf8ToCp437(std::string_view utf8);

// Appends the UTF-8 encoding of u to out.
void AppendUtf8(std::string& out, char32_t u);

// The number of characters in UTF-8 text: every byte but the continuation bytes starts one.
// Usable at compile time, where the game checks that its fixed texts fit the screen.
constexpr std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace mistero
