// Checks a model terminal against the screen the game drew: every cell, its colours, the
// cursor.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/cp437.h"
#include "console/screen_image.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_caps.h"
#include "vt_screen.h"

namespace mistero {

// A terminal type at a size, for the tables of cases that run on several terminals.
struct TerminalSetup {
    std::string what;
    std::string term;
    int columns, rows;
    friend void PrintTo(const TerminalSetup& s, std::ostream* os) {
        *os << s.term << " " << s.columns << "x" << s.rows;
    }
};

// PC colours 0..15 as the terminal numbers them.
constexpr int AnsiOf[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Every cell of the terminal as the screen wants it: the screen centred, black around. A
// terminal without colours shows a coloured ground reversed and a bright colour bold.
inline void ExpectTerminalShows(const VtScreen& vt, const TerminalCaps& caps,
                                const ScreenImage& screen, const std::string& when,
                                bool cursor = true) {
    const int left = (vt.Columns() - ScreenColumns) / 2;
    const int top = (vt.Rows() - ScreenRows) / 2;
    const bool colours = caps.colors >= 8;
    for (int r = 1; r <= vt.Rows(); ++r) {
        for (int c = 1; c <= vt.Columns(); ++c) {
            const VtScreen::Cell& got = vt.At(c, r);
            const int sc = c - left, sr = r - top;
            const bool inside = sc >= 1 && sc <= ScreenColumns && sr >= 1 && sr <= ScreenRows;
            const Cell want = inside ? screen.At(sc, sr) : Cell{' ', 0x00};
            const bool blank = IsBlank(want.ch);
            const int bg = Background(want.attr), fg = Foreground(want.attr);
            const std::string at = when + " at " + std::to_string(c) + "," + std::to_string(r);
            ASSERT_EQ(got.ch, blank ? U' ' : Cp437ToUnicode(want.ch)) << at;
            if (colours) {
                ASSERT_EQ(got.bg, AnsiOf[bg]) << at;
                ASSERT_FALSE(got.reverse) << at;
                if (!blank) {
                    ASSERT_EQ(vt.BrightFg(got), AnsiOf[fg]) << at;
                }
            } else {
                ASSERT_EQ(got.bg, -1) << at;
                ASSERT_EQ(got.reverse, bg != 0) << at;
                if (!blank) {
                    ASSERT_EQ(got.bold, fg >= 8) << at;
                }
            }
        }
    }
    if (!cursor) return;
    // A terminal that cannot hide the cursor shows it.
    ASSERT_EQ(vt.cursorVisible, screen.cursorVisible || caps.civis.empty()) << when;
    if (screen.cursorVisible) {
        EXPECT_EQ(vt.cursorColumn, screen.cursorColumn + left) << when;
        EXPECT_EQ(vt.cursorRow, screen.cursorRow + top) << when;
        if (!caps.ss.empty()) {
            EXPECT_EQ(vt.cursorShape, 3) << when;  // an underline
        }
    }
}

}  // namespace mistero
