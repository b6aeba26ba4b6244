// The output writer, checked through a model terminal: what it sends must leave exactly the
// screen on the terminal, in few bytes.
#include "platform/terminal/terminal_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/screen_image.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_caps.h"
#include "screen_check.h"
#include "support/case_name.h"
#include "terminfo_fixture.h"
#include "vt_screen.h"

namespace mistero {
namespace {

// Each case builds the capabilities from terminfo, a writer and a model of the same size, and
// feeds the model the bytes of Enter first. From then on Present passes each frame's bytes to the
// model and ExpectShows compares every cell and the cursor with the image. A frame is sent as
// changes to what the terminal already shows, so bytes kept from the model would upset all later
// comparisons. The tests after the two suites build writers of their own, for a huge size, for
// terminals without UTF-8 and for the transcript.
class OutputOnTerminal : public ::testing::TestWithParam<TerminalSetup> {
  protected:
    OutputOnTerminal()
        : caps(CapsOf(GetParam().term)),
          output(caps, Charset::Utf8),
          vt(GetParam().columns, GetParam().rows, caps.bce) {
        output.Resize(GetParam().columns, GetParam().rows);
        vt.Feed(output.Enter());
    }

    void ExpectShows(const ScreenImage& screen, const std::string& when) {
        ExpectTerminalShows(vt, caps, screen, when);
    }

    // Returns the bytes as well as feeding them, so a test can measure what a frame cost.
    std::string Present(const ScreenImage& screen) {
        std::string bytes = output.Frame(screen);
        vt.Feed(bytes);
        return bytes;
    }

    // Declared first because the constructor builds output and vt from it, and members are
    // initialised in this order.
    TerminalCaps caps;
    TerminalOutput output;
    VtScreen vt;
};

// Random edits of the kinds the game makes: text in colours, cleared windows, rows whose
// text slides sideways, the cursor shown and hidden.
TEST_P(OutputOnTerminal, LeavesExactlyTheScreenAfterEveryChange) {
    // The fixed seed repeats the same edits on each run, so the frame number in a failure can be
    // reached again.
    std::mt19937 random(7);
    // Gives 0 to n - 1, and n must be above zero. The callers keep to that: below(81 - x1) is
    // still below(1) when x1 is 80.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::uint8_t glyphs[] = {'A',  'z',  '5',  ' ',  0x8A, 0xA7, 0xC4,
                                   0xCD, 0xBA, 0xC9, 0xDB, 0xE8, 0xFE, 0};
    ScreenImage screen;
    Present(screen);
    ExpectShows(screen, "start");
    for (int frame = 1; frame <= 150; ++frame) {
        const std::string when = "frame " + std::to_string(frame);
        switch (below(4)) {
            case 0:
                // Counting down to 0 inclusive changes 1 to 40 cells, and never none.
                for (int n = below(40); n >= 0; --n) {
                    screen.At(1 + below(80), 1 + below(25)) = {
                        glyphs[below(sizeof glyphs)],
                        static_cast<std::uint8_t>(below(16) | below(8) << 4)};
                }
                break;
            case 1: {
                // x2 runs from x1 to 80 and y2 from y1 to 25, so a window has at least one cell
                // and stays on the screen.
                const int x1 = 1 + below(80), y1 = 1 + below(25), x2 = x1 + below(81 - x1),
                          y2 = y1 + below(26 - y1);
                const auto attr = static_cast<std::uint8_t>(below(8) << 4 | 7);
                for (int y = y1; y <= y2; ++y)
                    for (int x = x1; x <= x2; ++x) screen.At(x, y) = {' ', attr};
                break;
            }
            case 2: {
                // The span a..b has at least 3 cells and ends by column 80: with a = 70, b is 72
                // to 80. As k is at most 3, the slide never reaches outside the span; at k = 3 and
                // b = a + 2 nothing is copied and the whole span is filled.
                const int row = 1 + below(25), a = 1 + below(70), b = a + 2 + below(80 - a - 1),
                          k = 1 + below(3);
                Cell* cells = &screen.At(1, row);
                if (below(2) == 0) {
                    // Sliding left goes upwards, so each cell is read before it is overwritten.
                    // The k cells freed at the right get a new mark.
                    for (int c = a; c <= b - k; ++c) cells[c - 1] = cells[c - 1 + k];
                    for (int c = b - k + 1; c <= b; ++c) cells[c - 1] = {'#', 0x0E};
                } else {
                    // Sliding right has to go downwards for the same reason; upwards, the first k
                    // cells would be repeated along the span.
                    for (int c = b; c >= a + k; --c) cells[c - 1] = cells[c - 1 - k];
                    for (int c = a; c < a + k; ++c) cells[c - 1] = {'=', 0x1F};
                }
                break;
            }
            default:
                // The position changes even when the cursor is hidden, and is compared only when
                // it is shown.
                screen.cursorVisible = below(2) == 0;
                screen.cursorColumn = 1 + below(80);
                screen.cursorRow = 1 + below(25);
                break;
        }
        Present(screen);
        ExpectShows(screen, when);
        // An ASSERT inside the helper leaves only the helper, so the test has to stop itself at
        // the first wrong frame.
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Present(screen), "") << "an unchanged screen sends nothing";
    output.Invalidate();
    // The model keeps its old cells, so the redraw must come out right on top of them.
    Present(screen);
    ExpectShows(screen, "after a full redraw");
}

// The title's marquee: 65 cells of a framed row step left by one each time, on the
// terminals that can delete and insert characters.
class MarqueeOnTerminal : public OutputOnTerminal {};

TEST_P(MarqueeOnTerminal, TheStepIsCheap) {
    ASSERT_FALSE(caps.dch.empty() || caps.ich.empty()) << "no delete and insert of characters";
    std::string credits;
    // Each piece has 20 characters while i is one digit, so the loop stops at 8 pieces, 160
    // characters. The last step reads up to index 40 + 64 = 104, so the text never wraps round.
    for (int i = 0; credits.size() < 158; ++i) credits += "___Mistero_a_Villa_" + std::to_string(i);
    ScreenImage screen;
    // The bars stand just outside the text in columns 6 to 70. Deleting a character in the text
    // also pulls the right bar along, so a step must put it back.
    screen.At(5, 23) = {0xB3, 0x07};
    screen.At(71, 23) = {0xB3, 0x07};
    std::size_t bytes = 0;
    const int steps = 40;
    for (int step = 0; step <= steps; ++step) {
        for (int i = 0; i < 65; ++i) {
            screen.At(6 + i, 23) = {static_cast<std::uint8_t>(credits[(step + i) % credits.size()]),
                                    0x0E};
        }
        const std::size_t sent = Present(screen).size();
        // Step 0 draws the whole screen and is left out of the average.
        if (step > 0) bytes += sent;
    }
    ExpectShows(screen, "after the marquee");
    // Writing the 65 cells again would take at least 65 bytes a step, so the limit holds only if
    // the text is shifted in place.
    EXPECT_LT(static_cast<double>(bytes) / steps, 25.0);
}

// Terminals that delete and insert characters, with and without background colour erase,
// eight colours or more, at the PC's size and larger ...
// clang-format off
const TerminalSetup EditingTerminals[] = {
    {"xterm",                "xterm-256color", 80,  25},
    {"tmuxLargerWithoutBce", "tmux-256color",  103, 30},
    {"linuxEightColours",    "linux",          80,  25},
    {"xtermLarger",          "xterm-256color", 101, 30},
    {"screenWithoutBce",     "screen",         80,  25},
};
// clang-format on
// ... and one that does neither, nor colours.
const TerminalSetup Vt100{"vt100WithoutColours", "vt100", 80, 25};

std::vector<TerminalSetup> EveryTerminal() {
    std::vector<TerminalSetup> every(std::begin(EditingTerminals), std::end(EditingTerminals));
    every.push_back(Vt100);
    return every;
}

INSTANTIATE_TEST_SUITE_P(Terminals, OutputOnTerminal, ::testing::ValuesIn(EveryTerminal()),
                         mistero::testing::CaseName{});
// Without vt100, which would fail the marquee's first assertion.
INSTANTIATE_TEST_SUITE_P(Terminals, MarqueeOnTerminal, ::testing::ValuesIn(EditingTerminals),
                         mistero::testing::CaseName{});

// Any size a terminal can report costs bounded bytes: past the largest size the screen is
// centred, and the margins painted black, within that size's area alone.
TEST(OutputOnAHugeTerminal, DrawsWithinTheLargestSize) {
    for (const char* term : {"tmux-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        const TerminalCaps caps = CapsOf(term);
        TerminalOutput output(caps, Charset::Utf8);
        // The largest numbers that the 16-bit fields of a terminal's reported size can hold.
        output.Resize(65535, 65535);
        ScreenImage screen;
        screen.At(1, 1) = {'A', 0x0E};
        screen.At(80, 25) = {'Z', 0x0E};
        const std::string bytes = output.Enter() + output.Frame(screen);
        constexpr int Columns = TerminalOutput::MaxColumns, Rows = TerminalOutput::MaxRows;
        // Two bytes for each cell of the largest area. Painting the reported size cell by cell
        // would take over four thousand million.
        EXPECT_LT(bytes.size(), std::size_t{2} * Columns * Rows);
        VtScreen vt(Columns, Rows, caps.bce);
        vt.Feed(bytes);
        const int left = (Columns - ScreenColumns) / 2, top = (Rows - ScreenRows) / 2;
        EXPECT_EQ(vt.At(left + 1, top + 1).ch, U'A');
        EXPECT_EQ(vt.At(left + 80, top + 25).ch, U'Z');
        // 0 is black set by a colour sequence; a ground left at the terminal's default would be
        // -1.
        EXPECT_EQ(vt.At(Columns, Rows).bg, 0) << "the margin's far corner is black";
        EXPECT_EQ(vt.At(1, 1).bg, 0);
    }
}

TEST(OutputWithoutUtf8, DrawsBoxesInTheLineDrawingSetOrInAscii) {
    ScreenImage screen;
    const std::uint8_t box[] = {0xC9, 0xCD, 0xBB, 'a', 0x8A, 0xDB};  // ╔═╗ a è █
    for (int i = 0; i < 6; ++i) screen.At(1 + i, 1) = {box[i], 0x07};
    const TerminalCaps xterm = CapsOf("xterm-256color");
    TerminalOutput acs(xterm, Charset::Ascii);
    const std::string drawn = acs.Frame(screen);
    // The three box characters share one switch into the line drawing set and back. The letter and
    // the block outside that run become plain ASCII: è loses its accent and █ turns into #.
    EXPECT_NE(drawn.find(xterm.smacs + "lqk" + xterm.rmacs + "ae#"), std::string::npos);

    TerminalCaps plain = xterm;
    // With no line drawing set to switch to, corners become + and the double line becomes =.
    plain.smacs.clear();
    plain.acsc.clear();
    TerminalOutput ascii(plain, Charset::Ascii);
    EXPECT_NE(ascii.Frame(screen).find("+=+ae#"), std::string::npos);
    for (unsigned char c : ascii.Frame(screen)) EXPECT_LT(c, 0x80);
}

TEST(OutputTranscript, PrintsTheRowsWithColoursForTheNormalScreen) {
    const TerminalCaps xterm = CapsOf("xterm-256color");
    TerminalOutput output(xterm, Charset::Utf8);
    ScreenImage screen;
    for (int i = 0; i < 4; ++i) screen.At(3 + i, 2) = {static_cast<std::uint8_t>("Vero"[i]), 0x0C};
    const std::string text = output.Transcript(screen);
    VtScreen vt(80, 25, true);
    vt.Feed(text);
    EXPECT_EQ(vt.At(3, 2).ch, U'V');
    EXPECT_EQ(vt.At(6, 2).ch, U'o');
    // Attribute 0x0C is PC colour 12, which the terminal numbers 9.
    EXPECT_EQ(vt.BrightFg(vt.At(3, 2)), 9);  // light red
    EXPECT_EQ(vt.At(3, 2).bg, 0);
    // Rows 1 and 2 each end in a line break, which leaves the cursor on row 3.
    EXPECT_EQ(vt.cursorRow, 3) << "the rows after the last written one are left out";
    // The reset comes before the last line break, so whatever is printed next starts with normal
    // attributes.
    EXPECT_TRUE(text.ends_with(xterm.sgr0 + "\r\n")) << "attributes reset at the end";
}

}  // namespace
}  // namespace mistero
