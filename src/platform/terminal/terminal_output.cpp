// The output writer: diffing by row, with cursor moves, colour changes and, where a row's
// text slid sideways (the title's marquee), a delete and an insert of characters.
#include "platform/terminal/terminal_output.h"

#include <algorithm>
#include <utility>

namespace mistero {
namespace {

// PC colour numbers 0..7 to the terminal's ANSI numbers.
constexpr std::array<int, 8> AnsiColor = {0, 4, 2, 6, 1, 5, 3, 7};
// A cell whose content on the terminal is not known; never equal to a real one.
constexpr Cell Unknown{0, 0xFF};
// Unchanged cells between two changed ones that may be written again instead of moving.
constexpr int MaxGapRewrite = 4;
// The blinking underline of the DECSCUSR cursor shapes, like the PC's cursor.
constexpr int UnderlineCursor = 3;

// The cell as the terminal shows it: a blank is its background colour only.
Cell Shown(Cell c) {
    c.attr &= 0x7F;
    if (IsBlank(c.ch)) return {' ', static_cast<std::uint8_t>(c.attr & 0x70)};
    return c;
}

// The terminal's pen for a PC attribute (a template: the pen is the writer's own type).
template <typename Pen>
Pen PenFor(std::uint8_t attr, int colors) {
    const int fg = Foreground(attr), bg = Background(attr);
    if (colors >= 16) return {AnsiColor[fg & 7] + (fg & 8), AnsiColor[bg], false, false};
    if (colors >= 8) return {AnsiColor[fg & 7], AnsiColor[bg], fg >= 8, false};
    return {-1, -1, fg >= 8, bg != 0};  // no colours: bright as bold, a coloured ground reversed
}

}  // namespace

TerminalOutput::TerminalOutput(TerminalCaps caps, Charset charset)
    : caps_(std::move(caps)),
      glyphs_(charset, caps_.smacs.empty() ? "" : caps_.acsc),
      cup_(caps_.cup),
      hpa_(caps_.hpa),
      cuf_(caps_.cuf),
      cub_(caps_.cub) {
    for (int attr = 0; attr < 256; ++attr) {
        pens_[static_cast<std::size_t>(attr)] =
            PenFor<Pen>(static_cast<std::uint8_t>(attr), caps_.colors);
    }
    for (std::size_t i = 0; i < foreground_.size(); ++i) {
        foreground_[i] = Expand(caps_.setaf, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < background_.size(); ++i) {
        background_[i] = Expand(caps_.setab, static_cast<int>(i));
    }
    for (const auto& s : foreground_) shortestForeground_ = std::min(shortestForeground_, s.size());
    for (const auto& s : background_) shortestBackground_ = std::min(shortestBackground_, s.size());
    for (int n = 1; n <= MaxSlide; ++n) {
        const auto i = static_cast<std::size_t>(n);
        deleteChars_[i] = n == 1 && !caps_.dch1.empty() ? caps_.dch1 : Expand(caps_.dch, n);
        insertChars_[i] = n == 1 && !caps_.ich1.empty() ? caps_.ich1 : Expand(caps_.ich, n);
    }
    showCursor_ = caps_.cnorm + Expand(caps_.ss, UnderlineCursor);
}

void TerminalOutput::Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    left_ = std::max(0, (columns - ScreenColumns) / 2);
    top_ = std::max(0, (rows - ScreenRows) / 2);
    Invalidate();
}

void TerminalOutput::Invalidate() {
    fresh_ = true;
    cursorShown_ = -1;
    state_ = State{};
}

std::string TerminalOutput::Enter() {
    Invalidate();
    cursorShown_ = 0;
    return caps_.enacs + caps_.smcup + caps_.smkx + caps_.civis;
}

std::string TerminalOutput::Leave() {
    std::string out;
    if (state_.alternate) out += caps_.rmacs;
    out += caps_.sgr0 + caps_.se + caps_.cnorm + caps_.rmkx + caps_.rmcup;
    Invalidate();
    return out;
}

void TerminalOutput::Reset(State& s, std::string& out) const {
    if (s.alternate) out += caps_.rmacs;
    out += caps_.sgr0;
    s.alternate = false;
    s.pen = Pen{};
    s.penKnown = true;
}

void TerminalOutput::SetPen(State& s, std::uint8_t attr, bool blank, std::string& out) const {
    Pen want = pens_[attr];
    if (blank && s.penKnown) {  // a blank shows its background only
        want.fg = s.pen.fg;
        want.bold = s.pen.bold;
    }
    if (s.penKnown && s.pen == want) return;
    if (!s.penKnown || (s.pen.bold && !want.bold) || (s.pen.reverse && !want.reverse)) {
        Reset(s, out);
    }
    if (want.bold && !s.pen.bold) out += caps_.bold;
    if (want.reverse && !s.pen.reverse) out += caps_.rev;
    if (want.fg >= 0 && want.fg != s.pen.fg) out += foreground_[static_cast<std::size_t>(want.fg)];
    if (want.bg >= 0 && want.bg != s.pen.bg) out += background_[static_cast<std::size_t>(want.bg)];
    s.pen = want;
}

void TerminalOutput::MoveTo(State& s, int row, int column, std::string& out) const {
    if (s.cursorKnown && s.row == row && s.column == column) return;
    // The shortest way the terminal has; of equals the first. Lengths first, bytes once.
    enum class Way { Cup, Hpa, Cuf1, Cuf, Cub1, Cub } way = Way::Cup;
    std::size_t best = cup_.Length(row - 1, column - 1);
    auto consider = [&](Way w, std::size_t length) {
        if (length != 0 && (best == 0 || length < best)) {
            best = length;
            way = w;
        }
    };
    const int n = column - s.column;
    if (s.cursorKnown && s.row == row) {
        consider(Way::Hpa, hpa_.Length(column - 1));
        if (n > 0) {
            if (n == 1) {
                consider(Way::Cuf1, caps_.cuf1.size());
            } else {
                consider(Way::Cuf, cuf_.Length(n));
            }
        } else if (!caps_.cub1.empty() && -n <= MaxGapRewrite) {
            consider(Way::Cub1, caps_.cub1.size() * static_cast<std::size_t>(-n));
        } else {
            consider(Way::Cub, cub_.Length(-n));
        }
    }
    switch (way) {
        case Way::Cup:
            cup_.AppendTo(out, row - 1, column - 1);
            break;
        case Way::Hpa:
            hpa_.AppendTo(out, column - 1);
            break;
        case Way::Cuf1:
            out += caps_.cuf1;
            break;
        case Way::Cuf:
            cuf_.AppendTo(out, n);
            break;
        case Way::Cub1:
            for (int i = 0; i < -n; ++i) out += caps_.cub1;
            break;
        case Way::Cub:
            cub_.AppendTo(out, -n);
            break;
    }
    s.row = row;
    s.column = column;
    s.cursorKnown = true;
}

void TerminalOutput::Put(State& s, Cell cell, std::string& out) const {
    const bool blank = IsBlank(cell.ch);
    const Glyph& g = glyphs_.For(cell.ch);
    SetPen(s, cell.attr, blank, out);
    if (!blank && g.alternate != s.alternate) {
        out += g.alternate ? caps_.smacs : caps_.rmacs;
        s.alternate = g.alternate;
    }
    out += g.bytes;
    // After the last column the cursor waits to wrap, differently by terminal.
    if (++s.column > columns_) s.cursorKnown = false;
}

void TerminalOutput::Blanks(State& s, int row, int from, int to, std::string& out) const {
    if (from > to) return;
    MoveTo(s, row, from, out);
    if (row == rows_ && to == columns_ && caps_.am && !caps_.xenl) --to;  // it would scroll
    for (int c = from; c <= to; ++c) Put(s, {' ', 0x00}, out);
}

bool TerminalOutput::Compare(const Cell* target, const Row& shown, int& first, int& last) {
    first = 0;
    last = -1;
    for (int c = 1; c <= ScreenColumns; ++c) {
        want_[c - 1] = Shown(target[c - 1]);
        if (shown[c - 1] != want_[c - 1]) {
            if (first == 0) first = c;
            last = c;
        }
    }
    return first != 0;
}

std::size_t TerminalOutput::LeastRewrite(int row, const Row& shown, int first, int last) const {
    const bool skipsCorner = row + top_ == rows_ && caps_.am && !caps_.xenl;
    std::size_t least = 0;
    // Between two cells to write in different colours the colour is set at least once.
    int foreground = -1, background = -1;
    for (int c = first; c <= last; ++c) {
        const Cell want = want_[c - 1];
        if (shown[c - 1] == want) continue;
        if (skipsCorner && c + left_ == columns_) continue;
        least += glyphs_.For(want.ch).bytes.size();
        const Pen& pen = pens_[want.attr];
        if (background >= 0 && pen.bg != background) least += shortestBackground_;
        background = pen.bg;
        if (IsBlank(want.ch)) continue;
        if (foreground >= 0 && pen.fg != foreground) least += shortestForeground_;
        foreground = pen.fg;
    }
    return least;
}

void TerminalOutput::Rewrite(State& s, int row, const Cell* target, Row& shown, int first, int last,
                             std::string& out) {
    const int termRow = row + top_;
    for (int c = first; c <= last; ++c) {
        const Cell want = want_[c - 1];
        if (shown[c - 1] == want) continue;
        const int termColumn = c + left_;
        if (termRow == rows_ && termColumn == columns_ && caps_.am && !caps_.xenl) continue;
        const int gap = termColumn - s.column;
        if (s.cursorKnown && s.row == termRow && gap > 0 && gap <= MaxGapRewrite && gap < c) {
            // Writing the unchanged cells between may be cheaper than a cursor move.
            State viaGap = s;
            std::string& gapBytes = viaGap_;
            gapBytes.clear();
            for (int g = c - gap; g < c; ++g) Put(viaGap, target[g - 1], gapBytes);
            State viaMove = s;
            std::string& moveBytes = viaMove_;
            moveBytes.clear();
            MoveTo(viaMove, termRow, termColumn, moveBytes);
            SetPen(viaMove, target[c - 1].attr, IsBlank(target[c - 1].ch), moveBytes);
            SetPen(viaGap, target[c - 1].attr, IsBlank(target[c - 1].ch), gapBytes);
            if (gapBytes.size() < moveBytes.size()) {
                out += gapBytes;
                s = viaGap;
            }
        }
        MoveTo(s, termRow, termColumn, out);
        Put(s, target[c - 1], out);
        shown[c - 1] = want;
    }
}

void TerminalOutput::UpdateRow(int row, const Cell* target, std::string& out) {
    Row& shown = shown_[row - 1];
    int first = 0, last = -1;  // the changed span, 1-based; outside it the cells are in place
    if (!Compare(target, shown, first, last)) return;

    State bestState = state_;
    Row bestRow = shown;
    std::string& best = best_;
    best.clear();
    Rewrite(bestState, row, target, bestRow, first, last, best);

    const bool canSlide = !deleteChars_[1].empty() && !insertChars_[1].empty();
    const int termRow = row + top_;
    for (int k = 1; canSlide && k <= std::min(MaxSlide, last - first); ++k) {
        for (const bool leftward : {true, false}) {
            // Delete k characters at one end of the span and insert k at the other: the
            // span's text slides by k and everything right of it comes back in place.
            State s = state_;
            Row slid = shown;
            std::string& bytes = trial_;
            bytes.clear();
            const int deleteAt = leftward ? first : last - k + 1;
            const int insertAt = leftward ? last - k + 1 : first;
            MoveTo(s, termRow, deleteAt + left_, bytes);
            bytes += deleteChars_[static_cast<std::size_t>(k)];
            MoveTo(s, termRow, insertAt + left_, bytes);
            bytes += insertChars_[static_cast<std::size_t>(k)];
            if (leftward) {
                for (int c = first; c <= last - k; ++c) slid[c - 1] = shown[c - 1 + k];
            } else {
                for (int c = last; c >= first + k; --c) slid[c - 1] = shown[c - 1 - k];
            }
            for (int c = insertAt; c < insertAt + k; ++c) slid[c - 1] = Unknown;
            // Only a way that can come out shorter is composed.
            if (bytes.size() + LeastRewrite(row, slid, first, last) >= best.size()) continue;
            Rewrite(s, row, target, slid, first, last, bytes);
            if (bytes.size() < best.size()) {
                std::swap(best_, trial_);
                bestState = s;
                bestRow = slid;
            }
        }
    }
    out += best;
    state_ = bestState;
    shown = bestRow;
}

void TerminalOutput::Clear(std::string& out) {
    SetPen(state_, 0x00, true, out);
    out += caps_.clear;
    state_.row = state_.column = 1;  // clearing homes the cursor
    state_.cursorKnown = true;
    for (auto& row : shown_) row.fill(caps_.bce ? Cell{' ', 0x00} : Unknown);
    if (caps_.bce) return;
    // The cleared terminal has its default background: paint the margins black.
    for (int r = 1; r <= rows_; ++r) {
        if (r <= top_ || r > top_ + ScreenRows) {
            Blanks(state_, r, 1, columns_, out);
        } else {
            Blanks(state_, r, 1, left_, out);
            Blanks(state_, r, left_ + ScreenColumns + 1, columns_, out);
        }
    }
}

std::string TerminalOutput::Frame(const ScreenImage& screen) {
    std::string out;
    if (!screen.cursorVisible && cursorShown_ != 0) {
        out += caps_.civis;
        cursorShown_ = 0;
    }
    if (fresh_) {
        Clear(out);
        fresh_ = false;
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        UpdateRow(row, &screen.cells[static_cast<std::size_t>(row - 1) * ScreenColumns], out);
    }
    if (screen.cursorVisible) {
        if (cursorShown_ != 1) {
            out += showCursor_;
            cursorShown_ = 1;
        }
        MoveTo(state_, std::clamp(screen.cursorRow, 1, ScreenRows) + top_,
               std::clamp(screen.cursorColumn, 1, ScreenColumns) + left_, out);
    }
    return out;
}

std::string TerminalOutput::Notice(const std::vector<std::string>& lines) {
    Invalidate();
    std::string out = caps_.civis;
    SetPen(state_, 0x07, false, out);
    out += caps_.clear;
    state_.cursorKnown = false;
    const int firstRow = std::max(1, (rows_ - static_cast<int>(lines.size())) / 2 + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = firstRow + static_cast<int>(i);
        if (row > rows_) break;
        const std::string text =
            lines[i].substr(0, static_cast<std::size_t>(std::max(0, columns_ - 1)));
        MoveTo(state_, row, (columns_ - static_cast<int>(text.size())) / 2 + 1, out);
        out += text;
        state_.cursorKnown = false;
    }
    cursorShown_ = 0;
    fresh_ = true;
    return out;
}

std::string TerminalOutput::Transcript(const ScreenImage& screen) {
    State s;
    std::string out;
    int lastRow = 0;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int c = 1; c <= ScreenColumns; ++c) {
            if (Shown(screen.At(c, row)) != Cell{' ', 0x00}) lastRow = row;
        }
    }
    for (int row = 1; row <= lastRow; ++row) {
        int end = ScreenColumns;
        while (end > 0 && Shown(screen.At(end, row)) == Cell{' ', 0x00}) --end;
        for (int c = 1; c <= end; ++c) Put(s, screen.At(c, row), out);
        Reset(s, out);
        out += "\r\n";
    }
    return out;
}

}  // namespace mistero
