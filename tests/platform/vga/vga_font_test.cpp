// The generated VGA font: the cell's registration (rows 0 to 15, 9 columns), the ninth column
// that joins lines and blocks and nothing else, and the characters it shows for each code.
#include "platform/vga/vga_font.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/cp437.h"

namespace mistero::vga {
namespace {

constexpr std::uint16_t Full = 0x1FF;

bool ColumnUsed(const GlyphRows& glyph, int x) {
    for (int y = 0; y < CellHeight; ++y) {
        if (PixelSet(glyph, x, y)) return true;
    }
    return false;
}

TEST(VgaFontTest, BlanksAreEmpty) {
    for (int c : {0x00, int{' '}, 0xFF}) {
        EXPECT_EQ(Glyphs[c], GlyphRows{}) << c;
    }
}

// The blocks pin the cell down: the full block fills all 9x16 pixels; the half blocks split
// it at column 4 and, as in the VGA's ROM, after row 6 (the lower half is 9 rows tall); those
// that reach the right edge take the ninth column too.
TEST(VgaFontTest, BlocksFillTheirPartOfTheCell) {
    struct Case {
        int code;
        std::uint16_t top;     // rows 0..6
        std::uint16_t bottom;  // rows 7..15
    };
    const Case cases[] = {
        {0xDB, Full, Full},    // █
        {0xDC, 0, Full},       // ▄
        {0xDF, Full, 0},       // ▀
        {0xDD, 0x1E0, 0x1E0},  // ▌ columns 0..3
        {0xDE, 0x01F, 0x01F},  // ▐ columns 4..7 and the ninth
    };
    for (const Case& c : cases) {
        for (int y = 0; y < CellHeight; ++y) {
            EXPECT_EQ(Glyphs[c.code][y], y < 7 ? c.top : c.bottom) << c.code << " row " << y;
        }
    }
}

// As on the VGA, only the line and block characters 0xC0..0xDF carry their eighth column on
// into the ninth, so horizontal lines join; letters keep a blank column between them.
TEST(VgaFontTest, OnlyLineCharactersReachTheNinthColumn) {
    for (int c = 0; c < 256; ++c) {
        const bool lineCharacter = c >= 0xC0 && c <= 0xDF;
        EXPECT_EQ(ColumnUsed(Glyphs[c], 8), lineCharacter && ColumnUsed(Glyphs[c], 7)) << c;
        if (lineCharacter) {
            for (int y = 0; y < CellHeight; ++y) {
                EXPECT_EQ(PixelSet(Glyphs[c], 8, y), PixelSet(Glyphs[c], 7, y)) << c << " " << y;
            }
        }
    }
    EXPECT_EQ(Glyphs[0xC4][7], Full);  // ─
    EXPECT_EQ(Glyphs[0xCD][5], Full);  // ═
    EXPECT_EQ(Glyphs[0xCD][7], Full);
}

TEST(VgaFontTest, LettersHaveTheRomShapes) {
    // The ROM's 8-pixel rows, shifted left past the blank ninth column.
    const GlyphRows a = {0,         0,         0x10 << 1, 0x38 << 1, 0x6C << 1, 0xC6 << 1,
                         0xC6 << 1, 0xFE << 1, 0xC6 << 1, 0xC6 << 1, 0xC6 << 1, 0xC6 << 1,
                         0,         0,         0,         0};
    EXPECT_EQ(Glyphs['A'], a);
    // g's tail goes down to row 14, below the baseline after row 11; row 15 stays blank.
    EXPECT_NE(Glyphs['g'][14], 0);
    EXPECT_EQ(Glyphs['g'][15], 0);
    EXPECT_EQ(Glyphs['g'][4], 0);
}

// Each glyph is drawn from the character the console's set maps its code to; the control
// codes, which the console leaves blank, show the PC's graphic glyphs.
TEST(VgaFontTest, GlyphsShowTheConsoleCharacters) {
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        if ((c >= 1 && c < 32) || c == 127) {
            EXPECT_NE(Glyphs[c], GlyphRows{}) << c;
        } else {
            EXPECT_EQ(GlyphCharacters[c], Cp437ToUnicode(code)) << c;
        }
    }
    EXPECT_EQ(GlyphCharacters[1], U'☺');
    EXPECT_EQ(GlyphCharacters[31], U'▼');
    EXPECT_EQ(GlyphCharacters[127], U'⌂');
}

}  // namespace
}  // namespace mistero::vga
