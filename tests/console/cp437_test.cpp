// Code page 437 to Unicode and back: every drawable character finds its way home, and the
// characters the set lacks are told apart.
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace mistero {
namespace {

TEST(Cp437, EveryDrawableCharacterComesBackFromUnicode) {
    for (int c = 32; c < 256; ++c) {
        if (c == 127) continue;  // drawn as a blank, like the control codes
        const auto code = static_cast<std::uint8_t>(c);
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << c;
    }
}

TEST(Cp437, CharactersOutsideTheSetHaveNoCode) {
    // Beside the set's own: U+25A0 is its highest, Greek rho sits among its Greek letters.
    for (char32_t u :
         {U'\0', U'\x7F', U'\u009F', U'€', U'\u25A1', U'\u259F', U'\uFFFD', U'\U0001F600', U'Ρ'}) {
        EXPECT_EQ(UnicodeToCp437(u), std::nullopt) << static_cast<unsigned>(u);
    }
    EXPECT_EQ(Utf8ToCp437("Caffè €5 ■"), std::string("Caff\x8A ?5 \xFE"));
}

// The plan and the help pages check at compile time that their lines fit the screen by
// this count, so a byte more or less per character would let a line overflow unseen.
TEST(Cp437, Utf8LengthCountsCharactersNotBytes) {
    struct Case {
        std::string_view text;
        std::size_t length;
    };
    for (const Case& c :
         {Case{"", 0}, Case{"Villa", 5}, Case{"Caffè", 5}, Case{"╔═Φ═╗", 5}, Case{"a😀b", 3}}) {
        EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
    }
}

}  // namespace
}  // namespace mistero
