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
    // The screen's rows with their colours as lines of text (trailing blanks left out),
    // ending with the attributes reset.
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

    // The widest sideways slide of a row's text that is looked for.
    static constexpr int MaxSlide = 8;

    void SetPen(State& s, std::uint8_t attr, bool blank, std::string& out) const;
    void Reset(State& s, std::string& out) const;
    void MoveTo(State& s, int row, int column, std::string& out) const;
    void Put(State& s, Cell cell, std::string& out) const;
    void Blanks(State& s, int row, int from, int to, std::string& out) const;
    // The row's cells as shown, in want_, and the span of those that differ from shown.
    bool Compare(const Cell* target, const Row& shown, int& first, int& last);
    // The fewest bytes that Rewrite can send for the span: the glyphs of its changed cells.
    std::size_t LeastRewrite(int row, const Row& shown, int first, int last) const;
    // Writes the cells of the span that differ from shown (want_ holds the row).
    void Rewrite(State& s, int row, const Cell* target, Row& shown, int first, int last,
                 std::string& out);
    void UpdateRow(int row, const Cell* target, std::string& out);
    void Clear(std::string& out);

    TerminalCaps caps_;
    GlyphTable glyphs_;
    // The strings that take parameters, expanded once here or cheaply when sent.
    ParamCap cup_, hpa_, cuf_, cub_;
    std::array<Pen, 256> pens_{};             // by attribute
    std::array<std::string, 16> foreground_;  // by terminal colour number
    std::array<std::string, 8> background_;
    std::size_t shortestForeground_ = SIZE_MAX, shortestBackground_ = SIZE_MAX;
    std::array<std::string, MaxSlide + 1> deleteChars_, insertChars_;  // by count
    std::string showCursor_;
    int columns_ = ScreenColumns, rows_ = ScreenRows;
    int left_ = 0, top_ = 0;  // the screen's offset in the terminal
    std::array<Row, ScreenRows> shown_{};
    bool fresh_ = true;     // shown_ means nothing: draw everything
    int cursorShown_ = -1;  // -1 not known, 0 hidden, 1 shown
    State state_;
    Row want_{};  // the row being composed, as the terminal shall show it
    // The bytes of the ways tried while composing a row, kept to spare allocations.
    std::string best_, trial_, viaGap_, viaMove_;
};

}  // namespace mistero
