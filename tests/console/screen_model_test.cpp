// The screen model's rules: window, cursor, wrapping, scrolling, colours, clearing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console/console.h"
#include "support/scripted_platform.h"

namespace mistero::testing {
namespace {

// A cell to check, at an absolute place; -1 leaves a colour unchecked.
struct CellIs {
    // Counted from the screen's top-left, not the window's, so a case can also check cells just
    // outside its window.
    int column, row;
    char ch;
    int fg = -1;
    int bg = -1;
};

// One rule: the calls that exercise it, then the cursor and the cells expected afterwards.
struct ScreenCase {
    const char* rule;
    std::function<void(Console&)> act;
    // Unlike the cells, these are relative to the window that act leaves set.
    int cursorColumn, cursorRow;  // within the window
    std::vector<CellIs> cells;
};

// The window used by most cases: columns 11 to 30, rows 6 to 10.
void SmallWindow(Console& c) {
    // Left, top, right, bottom, both ends included: 20 columns by 5 rows.
    c.SetWindow(11, 6, 30, 10);
}

TEST(ScreenModel, Rules) {
    const ScreenCase cases[] = {
        {"positions are 1-based within the window",
         [](Console& c) {
             SmallWindow(c);
             // Column 2, row 3 of the window is column 12, row 8 of the screen.
             c.MoveCursor(2, 3);
             c.WriteText("A");
         },
         3,
         3,
         {{12, 8, 'A'}}},
        {"MoveCursor outside the window is ignored",
         [](Console& c) {
             SmallWindow(c);
             // A valid move first, so that the cursor has a place to keep. The four moves after it
             // each miss by one step: right, bottom, left and top.
             c.MoveCursor(3, 2);
             c.MoveCursor(21, 1);
             c.MoveCursor(1, 6);
             c.MoveCursor(0, 1);
             c.MoveCursor(1, 0);
         },
         3,
         2,
         {}},
        {"text wraps at the window's right edge",
         [](Console& c) {
             SmallWindow(c);
             // Window column 19 is screen column 29: A and B fill 29 and 30, and C goes to column
             // 11 of the next row, not to column 31.
             c.MoveCursor(19, 1);
             c.WriteText("ABC");
         },
         2,
         2,
         {{29, 6, 'A'}, {30, 6, 'B'}, {31, 6, ' '}, {11, 7, 'C'}}},
        {"text wraps at the screen's right edge",
         [](Console& c) {
             c.MoveCursor(80, 1);
             c.WriteText("AB");
         },
         2,
         2,
         {{80, 1, 'A'}, {1, 2, 'B'}}},
        {"the window scrolls at its bottom, and only the window",
         [](Console& c) {
             // X sits just above the window and Y just right of it, written before the window is
             // set; both must survive the scroll.
             c.MoveCursor(11, 5);
             c.WriteText("X");
             c.MoveCursor(31, 10);
             c.WriteText("Y");
             SmallWindow(c);
             // T is on the window's top row and is lost, U moves up from row 7 to 6, and B from
             // row 10 to 9.
             c.WriteText("T");
             c.MoveCursor(1, 2);
             c.WriteText("U");
             c.MoveCursor(1, 5);
             c.WriteText("B");
             // Set just before the scroll, so the background 2 on row 10 can come only from the
             // row that the scroll opens.
             c.SetBackgroundColor(2);
             c.NewLine();
         },
         1,
         5,
         {{11, 5, 'X'},
          {31, 10, 'Y'},
          {11, 6, 'U'},
          {11, 9, 'B'},
          {11, 10, ' ', -1, 2},
          {30, 10, ' ', -1, 2},
          {31, 10, 'Y', -1, 0}}},
        {"writing into the last cell of the screen scrolls",
         [](Console& c) {
             c.WriteText("T");
             c.MoveCursor(1, 2);
             c.WriteText("U");
             // The scroll comes with the character, not with the next one: Z is already on row 24
             // and the cursor on a blank row 25.
             c.MoveCursor(80, 25);
             c.WriteText("Z");
         },
         1,
         25,
         {{1, 1, 'U'}, {80, 24, 'Z'}, {80, 25, ' '}}},
        {"writing into the last cell of row 24 does not scroll",
         [](Console& c) {
             c.WriteText("T");
             // The wrap leads to row 25, which still exists, so T stays on row 1.
             c.MoveCursor(80, 24);
             c.WriteText("Z");
         },
         1,
         25,
         {{1, 1, 'T'}, {80, 24, 'Z'}}},
        {"text takes the current colours; the background counts modulo 8",
         [](Console& c) {
             c.SetTextColor(14);
             // 15, 12 and 8 become 7, 4 and 0, while the text colour 14 stays whole; the bright
             // bit does not spill into the background.
             c.SetBackgroundColor(15);
             c.WriteText("A");
             c.SetBackgroundColor(12);
             c.WriteText("B");
             c.SetBackgroundColor(8);
             c.WriteText("C");
         },
         4,
         1,
         {{1, 1, 'A', 14, 7}, {2, 1, 'B', 14, 4}, {3, 1, 'C', 14, 0}}},
        {"ClearScreen fills the window in the current background, cursor to its top-left",
         [](Console& c) {
             // Q touches the window's left edge and must outlast the clearing; W, inside it, must
             // not.
             c.MoveCursor(10, 6);
             c.WriteText("Q");
             SmallWindow(c);
             c.WriteText("W");
             // Moves the cursor away from the top-left corner, so that its return there is the
             // work of ClearScreen.
             c.MoveCursor(5, 4);
             c.SetBackgroundColor(1);
             c.ClearScreen();
         },
         1,
         1,
         {{10, 6, 'Q', -1, 0},
          {11, 6, ' ', -1, 1},
          {30, 10, ' ', -1, 1},
          {31, 10, ' ', -1, 0},
          {11, 11, ' ', -1, 0}}},
        {"SetWindow moves the cursor to the window's top-left",
         [](Console& c) {
             c.MoveCursor(40, 20);
             SmallWindow(c);
             c.WriteText("S");
         },
         2,
         1,
         {{11, 6, 'S'}}},
        {"NewLine goes to column 1 of the next row",
         [](Console& c) {
             SmallWindow(c);
             // Starts in column 7 so that the return to column 1 shows: the minus sign lands at
             // screen column 11, row 8.
             c.MoveCursor(7, 2);
             c.NewLine();
             c.WriteNumber(-42);
         },
         4,
         3,
         {{11, 8, '-'}, {12, 8, '4'}, {13, 8, '2'}}},
    };
    for (const ScreenCase& sc : cases) {
        SCOPED_TRACE(sc.rule);
        // A fresh console for each case, so no window, colour or text carries over from the one
        // before.
        ScriptedPlatform platform;
        Console console(platform);
        sc.act(console);
        EXPECT_EQ(console.CursorColumn(), sc.cursorColumn);
        EXPECT_EQ(console.CursorRow(), sc.cursorRow);
        const ScreenImage& image = console.Image();
        for (const CellIs& cell : sc.cells) {
            SCOPED_TRACE(::testing::Message() << "cell " << cell.column << "," << cell.row);
            const Cell& got = image.At(cell.column, cell.row);
            // Both sides are compared as unsigned codes, so the sign of char plays no part.
            EXPECT_EQ(got.ch, static_cast<std::uint8_t>(cell.ch));
            if (cell.fg >= 0) {
                EXPECT_EQ(Foreground(got.attr), cell.fg);
            }
            if (cell.bg >= 0) {
                EXPECT_EQ(Background(got.attr), cell.bg);
            }
        }
    }
}

}  // namespace
}  // namespace mistero::testing
