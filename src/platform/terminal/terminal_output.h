// The output writer: the bytes that bring the terminal from what it shows to a new screen,
// sending only the cells that changed and choosing the cheapest way to send them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen_image.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_caps.h"

namespace mistero {

class TerminalOutput {
  public:
    TerminalOutput(TerminalCaps caps, Charset charset);

    // A larger terminal is taken as this large: the screen is centred and the margins painted
    // within it, so that any size costs bounded memory and time.
    static constexpr int MaxColumns = 1024;
    static constexpr int MaxRows = 512;

    // The terminal's size; the screen is drawn centred in it, and wholly anew next time.
    void Resize(int columns, int rows);
    // What the terminal shows is no longer known: the next frame draws everything.
    void Invalidate();

    // Takes the terminal over: the full-screen mode, the keypad's keys, no cursor.
    std::string Enter();
    // Gives it back: attributes, cursor, keypad and the normal screen.
    std::string Leave();
    // The bytes that make the terminal show the screen.
    std::string Frame(const ScreenImage& screen);
    // The bytes that clear the terminal and show these lines in its middle.
    std::string Notice(const std::vector<std::string>& lines);
    // The screen's rows with their colours as lines of text, each in the game's colours for
    // all its 80 columns (the rows after the last that shows anything left out), ending
    // with the attributes reset.
    std::string Transcript(const ScreenImage& screen);

  private:
    struct Pen {
        int fg = -1, bg = -1;  // terminal colour numbers; -1 the terminal's default
        bool bold = false, reverse = false;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    // What the terminal is set to while bytes are being composed.
    struct State {
        Pen pen;
        bool penKnown = false;
        bool alternate = false;  // in the line-drawing set
        int row = 1, column = 1;
        bool cursorKnown = false;
    };
    using Row = std::array<Cell, ScreenColumns>;
    // Every row brought to the screen's over what is shown (the bytes in rowsBytes_, the
    // rows in rowsShown_), and where each row began.
    struct RowPass {
        std::array<std::size_t, ScreenRows> before{};  // its first byte
        std::array<State, ScreenRows> stateBefore{};
        std::array<int, ScreenRows> firstChanged{};  // 0: none
        State state;                                 // after the last row
    };
    // An erase from a row's column to the terminal's end (or its clear), then the rest of
    // the rows over its blanks, and the bytes that would all take.
    struct ErasePlan {
        int row = 0, column = 0;  // row 0: none
        Cell blank;
        bool wholeTerminal = false;
        std::size_t estimate = SIZE_MAX;
    };

    // The widest sideways slide of a row's text that is looked for.
    static constexpr int MaxSlide = 8;

    void SetPen(State& s, std::uint8_t attr, bool blank, std::string& out) const;
    void Reset(State& s, std::string& out) const;
    void MoveTo(State& s, int row, int column, std::string& out) const;
    void Put(State& s, Cell cell, std::string& out) const;
    void Blanks(State& s, int row, int from, int to, std::string& out) const;
    // The count blanks from the cursor on, erased in their colour where the terminal can,
    // else written; the cursor stays or moves past them.
    void TrailingBlanks(State& s, Cell blank, int count, std::string& out) const;
    // True when an erase with the pen of this blank leaves exactly it (want_'s form).
    bool Erases(Cell blank) const { return erases_[blank.attr >> 4]; }
    // The row's cells as shown, in want_, and the span of those that differ from shown.
    bool Compare(const Cell* target, const Row& shown, int& first, int& last);
    // The fewest bytes that Rewrite can send for the span: the glyphs of its changed cells.
    std::size_t LeastRewrite(int row, const Row& shown, int first, int last) const;
    // The fewest bytes for the cells of the row from the column on once they are erased to
    // blank.
    std::size_t LeastInRow(const ScreenImage& screen, int row, int column, Cell blank) const;
    // Writes the cells of the span that differ from shown (want_ holds the row).
    void Rewrite(State& s, int row, const Cell* target, Row& shown, int first, int last,
                 std::string& out);
    // Writes one changed cell, or the unchanged ones before it too where that is cheaper.
    void WriteCell(State& s, int row, const Cell* target, Row& shown, int c, std::string& out);
    // Erases the run of blanks that starts at the changed cell c where that is cheaper than
    // writing them: the last column dealt with, or 0 when they are better written.
    int EraseRun(State& s, int row, const Cell* target, Row& shown, int c, int last,
                 std::string& out);
    // Brings one row of the terminal to the screen's; the first changed column, 0 if none.
    int UpdateRow(State& s, Row& shown, int row, const Cell* target, std::string& out);
    // Erases from the screen's row and column, or all the terminal, to its end.
    void EraseToEnd(State& s, int row, int column, Cell blank, bool wholeTerminal,
                    std::string& out) const;
    // Brings every row to the screen's, erasing to the terminal's end first where cheaper.
    void UpdateRows(const ScreenImage& screen, std::string& out);
    // The row pass: each row written over what the terminal shows.
    void RowByRow(const ScreenImage& screen, RowPass& pass);
    // Keeps in plan the cheapest erase in this blank's colour, where one beats the pass.
    void ConsiderErase(const ScreenImage& screen, const RowPass& pass, Cell blank, ErasePlan& plan);
    // Bytes by row, summed from the row on to the last; one more for the sum of none.
    using RowBytes = std::array<std::size_t, ScreenRows + 1>;
    // The rows after lowest rewritten over this blank, each from an unknown cursor.
    RowBytes BytesOverBlanks(const ScreenImage& screen, int lowest, Cell blank);
    // The bytes up to the erase's row, the erase and that row's rewrite over it.
    std::size_t EraseRowBytes(const ScreenImage& screen, const RowPass& pass, const ErasePlan& way);
    // Composes the plan exactly and sends it where it is shorter than the row pass.
    bool ApplyErase(const ScreenImage& screen, const RowPass& pass, const ErasePlan& way,
                    std::string& out);
    void Clear(std::string& out);

    TerminalCaps caps_;
    GlyphTable glyphs_;
    // The strings that take parameters, expanded once here or cheaply when sent.
    ParamCap cup_, hpa_, cuf_, cub_, vpa_, cud_, cuu_, ech_;
    std::array<Pen, 256> pens_{};             // by attribute
    std::array<bool, 8> erases_{};            // by background: erasing leaves that colour
    std::array<std::string, 16> foreground_;  // by terminal colour number
    std::array<std::string, 8> background_;
    std::size_t shortestForeground_ = SIZE_MAX, shortestBackground_ = SIZE_MAX;
    std::size_t shortestErase_ = SIZE_MAX;  // of the ways to erase blanks; SIZE_MAX: none
    std::size_t shortestRowMove_ = 0;       // of the ways to another row
    std::array<std::string, MaxSlide + 1> deleteChars_, insertChars_;  // by count
    std::string showCursor_;
    int columns_ = ScreenColumns, rows_ = ScreenRows;
    int left_ = 0, top_ = 0;  // the screen's offset in the terminal
    // Columns right of the screen, or any margin at all: an erase to the end of the line or
    // of the terminal reaches them, and they must stay black.
    bool rightMargin_ = false, margin_ = false;
    std::array<Row, ScreenRows> shown_{};
    bool fresh_ = true;     // shown_ means nothing: draw everything
    int cursorShown_ = -1;  // -1 not known, 0 hidden, 1 shown
    State state_;
    Row want_{};  // the row being composed, as the terminal shall show it
    // The bytes of the ways tried while composing a row or a frame, kept to spare allocations.
    std::string best_, trial_, viaGap_, viaMove_, written_, erased_;
    std::string rowsBytes_, frameTrial_, frameBest_;
    std::array<Row, ScreenRows> rowsShown_{}, trialShown_{};
};

}  // namespace mistero
