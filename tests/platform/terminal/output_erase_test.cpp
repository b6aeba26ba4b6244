// Blanks erased instead of written: for each kind of terminal and each kind of screen change,
// the bytes sent stay within a bound and leave exactly the screen on the model terminal,
// whose erasing fills with the pen's background only where the entry says bce.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "console/screen_image.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_output.h"
#include "screen_check.h"
#include "support/case_name.h"
#include "terminfo_fixture.h"
#include "vt_screen.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

struct Terminal {
    const char* what;
    const char* term;
    int columns, rows;
    void (*adjust)(TerminalCaps&);
};

void AsIs(TerminalCaps&) {}

constexpr std::array Terminals = {
    Terminal{"xterm", "xterm-256color", 80, 25, AsIs},
    Terminal{"xtermWithoutBce", "xterm-256color", 80, 25, [](TerminalCaps& c) { c.bce = false; }},
    Terminal{"xtermWithoutEch", "xterm-256color", 80, 25, [](TerminalCaps& c) { c.ech.clear(); }},
    Terminal{"xtermWithoutElEd", "xterm-256color", 80, 25,
             [](TerminalCaps& c) {
                 c.el.clear();
                 c.ed.clear();
             }},
    Terminal{"xtermLarger", "xterm-256color", 101, 30, AsIs},  // margins of 10..11 and 2..3
    Terminal{"linux", "linux", 80, 25, AsIs},                  // eight colours, bce, ech
    Terminal{"screen", "screen", 80, 25, AsIs},                // no bce, no ech
    Terminal{"tmux", "tmux-256color", 80, 25, AsIs},           // no bce, no ech
    Terminal{"vt100", "vt100", 80, 25, AsIs},                  // no colours, el and ed only
};
constexpr std::size_t TerminalCount = Terminals.size();

void Text(ScreenImage& s, int column, int row, std::string_view text, std::uint8_t attr) {
    for (char ch : text) s.At(column++, row) = {static_cast<std::uint8_t>(ch), attr};
}

void Fill(ScreenImage& s, int left, int top, int right, int bottom, Cell cell) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) s.At(c, r) = cell;
}

// Text over whole rows, different on each.
void Rows(ScreenImage& s, int top, int bottom, std::uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
        for (int c = 1; c <= ScreenColumns; ++c)
            s.At(c, r) = {static_cast<std::uint8_t>('a' + (c * 7 + r) % 26), attr};
}

struct Change {
    const char* what;
    void (*before)(ScreenImage&);
    void (*after)(ScreenImage&);
    std::array<std::size_t, TerminalCount> most;  // bytes, in the order of Terminals
    const char* xterm;                            // the bytes exactly on the first of them
};

// Where the terminal can erase the blanks the bound is the text, the moves and the erases;
// where it cannot (no bce under colours, a reversed ground without them), about what the
// blanks cost one by one.
const std::array Changes = {
    Change{"rowClearedToItsEnd",
           [](ScreenImage& s) {
               Fill(s, 3, 5, 70, 5, {'x', 0x07});
           },
           [](ScreenImage& s) {
               Fill(s, 3, 5, 10, 5, {'x', 0x07});
           },
           {8, 67, 8, 10, 8, 8, 67, 67, 8},
           "\x1b[11G\x1b[K"},
    // NUL and code page 437's 255 show as blanks just as the space does.
    Change{"fewBlanksMidRow",
           [](ScreenImage& s) { Rows(s, 7, 7, 0x0A); },
           [](ScreenImage& s) {
               Rows(s, 7, 7, 0x0A);
               Fill(s, 12, 7, 30, 7, {' ', 0x0A});
               s.At(15, 7) = {0, 0x0A};
               s.At(16, 7) = {255, 0x0A};
           },
           {12, 26, 26, 12, 10, 12, 26, 26, 26},
           "\x1b[7;12H\x1b[19X"},
    Change{"clearedScreenWithShortText",
           [](ScreenImage& s) { Rows(s, 1, 25, 0x1F); },
           [](ScreenImage& s) { Text(s, 10, 3, "Ciao", 0x0E); },
           {28, 2176, 28, 28, 28, 27, 2176, 2176, 25},
           "\x1b[40m\x1b[H\x1b[2J\x1b[3;10H\x1b[93mCiao"},
    Change{"pageClearedFromARowDown",
           [](ScreenImage& s) { Rows(s, 1, 25, 0x07); },
           [](ScreenImage& s) {
               Rows(s, 1, 12, 0x07);
               Text(s, 3, 14, "Fine", 0x07);
           },
           {21, 1131, 21, 131, 23, 21, 1131, 1131, 21},
           "\x1b[13;1H\x1b[J\x1b[14;3HFine"},
    // A grey window to the screen's right edge, which on a wider terminal is not the line's
    // end, and a blue one.
    Change{
        "colouredBlanks",
        [](ScreenImage&) {},
        [](ScreenImage& s) {
            Fill(s, 40, 5, 80, 15, {' ', 0x70});
            Fill(s, 5, 18, 20, 20, {' ', 0x1F});
        },
        {120, 613, 159, 142, 143, 120, 613, 613, 607},
        "\x1b[5;40H\x1b[47m\x1b[K\x1b[6d\x1b[K\x1b[7d\x1b[K\x1b[8d\x1b[K\x1b[9d\x1b[K\x1b[1B\x1b[K"
        "\x1b[1B\x1b[K\x1b[1B\x1b[K\x1b[1B\x1b[K\x1b[1B\x1b[K\x1b[1B\x1b[K\x1b[18;5H\x1b[44m\x1b["
        "16X\x1b[1B"
        "\x1b[16X\x1b[1B\x1b[16X"},
    // The help's pages: text on grey, page after page; no margin lets the grey go to the end.
    Change{"greyPageAfterGreyPage",
           [](ScreenImage& s) {
               Fill(s, 1, 1, ScreenColumns, ScreenRows, {' ', 0x70});
               Rows(s, 3, 20, 0x70);
           },
           [](ScreenImage& s) {
               Fill(s, 1, 1, ScreenColumns, ScreenRows, {' ', 0x70});
               Text(s, 22, 1, "- AIUTO -", 0x70);
               Text(s, 3, 4, "Seconda pagina.", 0x70);
           },
           {40, 1575, 40, 199, 201, 40, 1575, 1575, 1575},
           "\x1b[1;22H\x1b[J- AIUTO -\x1b[4;3HSeconda pagina."},
};

using Case = std::tuple<Change, int>;

class OutputErases : public ::testing::TestWithParam<Case> {
  protected:
    OutputErases()
        : terminal(Terminals[static_cast<std::size_t>(std::get<1>(GetParam()))]),
          caps(Adjusted()),
          output(caps, Charset::Utf8),
          vt(terminal.columns, terminal.rows, caps.bce) {
        output.Resize(terminal.columns, terminal.rows);
        vt.Feed(output.Enter());
    }

    TerminalCaps Adjusted() const {
        TerminalCaps c = CapsOf(terminal.term);
        terminal.adjust(c);
        return c;
    }

    std::string Present(const ScreenImage& screen) {
        std::string bytes = output.Frame(screen);
        vt.Feed(bytes);
        return bytes;
    }

    const Terminal& terminal;
    TerminalCaps caps;
    TerminalOutput output;
    VtScreen vt;
};

TEST_P(OutputErases, LeavesTheScreenInFewBytes) {
    const Change& change = std::get<0>(GetParam());
    const auto t = static_cast<std::size_t>(std::get<1>(GetParam()));
    ScreenImage before, after;
    change.before(before);
    change.after(after);
    Present(before);
    ExpectTerminalShows(vt, caps, before, "before");
    if (HasFatalFailure()) return;

    const std::string bytes = Present(after);
    ExpectTerminalShows(vt, caps, after, "after");
    EXPECT_LE(bytes.size(), change.most[t]) << ::testing::PrintToString(bytes);
    if (t == 0) {
        EXPECT_EQ(bytes, change.xterm);
    }
    EXPECT_EQ(Present(after), "") << "an unchanged screen sends nothing";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(std::get<0>(info.param).what) + "_" +
           Terminals[static_cast<std::size_t>(std::get<1>(info.param))].what;
}

INSTANTIATE_TEST_SUITE_P(Changes, OutputErases,
                         ::testing::Combine(::testing::ValuesIn(Changes),
                                            ::testing::Range(0, static_cast<int>(TerminalCount))),
                         CaseName);

}  // namespace
}  // namespace mistero
