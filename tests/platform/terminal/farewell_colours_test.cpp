// The last screen left on the normal screen at the game's end: from the bytes after the
// alternate screen is left, every one of the 80 columns of each row has the game's ground,
// whether the terminal erases in colour (bce) or the blanks must be written, and nothing
// beyond the 80 columns is painted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "platform/terminal/terminal_output.h"
#include "screen_check.h"
#include "support/case_name.h"
#include "terminfo_fixture.h"
#include "vt_screen.h"

namespace mistero {
namespace {

// Rows in several grounds: a coloured row with text in its middle, an empty black one, text
// on black with a cyan tail, text to the last column, grounds changing within a row, and
// the last row with anything on it; the rows after it are left out.
ScreenImage LastScreen() {
    ScreenImage screen;
    auto text = [&](int row, int column, std::string_view s, std::uint8_t attr) {
        for (char ch : s) screen.At(column++, row) = {static_cast<std::uint8_t>(ch), attr};
    };
    auto fill = [&](int row, int from, int to, std::uint8_t attr, std::uint8_t ch = ' ') {
        for (int c = from; c <= to; ++c) screen.At(c, row) = {ch, attr};
    };
    fill(1, 1, 80, 0x1F);
    text(1, 30, "Villa Arcenti", 0x1E);
    text(3, 1, "Vero", 0x0C);
    fill(3, 40, 80, 0x30, 0);  // a blank of another code
    fill(4, 1, 80, 0x4E, 'x');
    fill(5, 1, 20, 0x20);
    fill(5, 21, 60, 0x50, 255);
    text(5, 61, "fine", 0x07);
    fill(6, 1, 80, 0x70);
    text(6, 2, "Nessun giocatore ha risolto il caso.", 0x70);
    return screen;
}
constexpr int LastRow = 6;

const TerminalSetup Setups[] = {
    {"xterm", "xterm-256color", 80, 25},          {"xterm wider", "xterm-256color", 100, 30},
    {"linux console", "linux", 80, 25},           {"screen without bce", "screen-256color", 80, 25},
    {"ansi without bce or xenl", "ansi", 80, 25}, {"vt100 without colours", "vt100", 80, 25},
};

class FarewellColoursTest : public ::testing::TestWithParam<TerminalSetup> {};

TEST_P(FarewellColoursTest, EveryColumnOfEveryRowHasTheGamesGround) {
    const TerminalSetup& setup = GetParam();
    const TerminalCaps caps = CapsOf(setup.term);
    TerminalOutput output(caps, Charset::Utf8);
    output.Resize(setup.columns, setup.rows);
    const ScreenImage screen = LastScreen();
    output.Enter();
    output.Frame(screen);  // the alternate screen's, not seen here
    VtScreen vt(setup.columns, setup.rows, caps.bce);
    vt.Feed(output.Leave() + output.Transcript(screen));

    const bool colours = caps.colors >= 8;
    for (int r = 1; r <= setup.rows; ++r) {
        for (int c = 1; c <= setup.columns; ++c) {
            const VtScreen::Cell& got = vt.At(c, r);
            const std::string at = std::to_string(c) + "," + std::to_string(r);
            if (r > LastRow || c > ScreenColumns) {
                ASSERT_EQ(got.ch, U' ') << at;
                ASSERT_EQ(got.bg, -1) << at << ": painted beyond the screen";
                continue;
            }
            const Cell want = screen.At(c, r);
            const int bg = Background(want.attr);
            ASSERT_EQ(got.ch, IsBlank(want.ch) ? U' ' : Cp437ToUnicode(want.ch)) << at;
            ASSERT_EQ(got.bg, colours ? AnsiOf[bg] : -1) << at;
            ASSERT_EQ(got.reverse, !colours && bg != 0) << at;
        }
    }
    // The next line is the shell's. A terminal without xenl wraps when the last column is
    // written, which the model (an xterm's) does only at the next character.
    if (caps.am && !caps.xenl) {
        EXPECT_EQ(vt.cursorRow, LastRow);
        EXPECT_EQ(vt.cursorColumn, ScreenColumns + 1) << "no line feed after the wrap";
    } else {
        EXPECT_EQ(vt.cursorRow, LastRow + 1);
        EXPECT_EQ(vt.cursorColumn, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, FarewellColoursTest, ::testing::ValuesIn(Setups),
                         testing::CaseName{});

}  // namespace
}  // namespace mistero
