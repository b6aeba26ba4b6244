// The output writer: diffing by row, with cursor moves, colour changes, erasing where blanks
// would cost more and, where a row's text slid sideways (the title's marquee), a delete and
// an insert of characters.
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

// The screen's cells of a row, 1-based.
const Cell* TargetRow(const ScreenImage& screen, int row) {
    return &screen.cells[static_cast<std::size_t>(row - 1) * ScreenColumns];
}

}  // namespace

TerminalOutput::TerminalOutput(TerminalCaps caps, Charset charset)
    : caps_(std::move(caps)),
      glyphs_(charset, caps_.smacs.empty() ? "" : caps_.acsc),
      cup_(caps_.cup),
      hpa_(caps_.hpa),
      cuf_(caps_.cuf),
      cub_(caps_.cub),
      vpa_(caps_.vpa),
      cud_(caps_.cud),
      cuu_(caps_.cuu),
      ech_(caps_.ech) {
    for (int attr = 0; attr < 256; ++attr) {
        pens_[static_cast<std::size_t>(attr)] =
            PenFor<Pen>(static_cast<std::uint8_t>(attr), caps_.colors);
    }
    // An erased cell takes the pen's background where the terminal says so (bce), else its
    // default one; never the reverse video that stands for a coloured ground without colours.
    for (std::size_t bg = 0; bg < erases_.size(); ++bg) {
        const Pen& pen = pens_[bg << 4];
        erases_[bg] = !pen.reverse && (caps_.bce || pen.bg < 0);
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
    if (!caps_.el.empty()) shortestErase_ = caps_.el.size();
    if (!caps_.ech.empty()) shortestErase_ = std::min(shortestErase_, ech_.Length(1));
    shortestRowMove_ = cup_.Length(0, 0);
    for (std::size_t length : {vpa_.Length(0), cud_.Length(1), cuu_.Length(1), caps_.cuu1.size()}) {
        if (length != 0) shortestRowMove_ = std::min(shortestRowMove_, length);
    }
}

void TerminalOutput::Resize(int columns, int rows) {
    columns_ = std::clamp(columns, 1, MaxColumns);
    rows_ = std::clamp(rows, 1, MaxRows);
    left_ = std::max(0, (columns_ - ScreenColumns) / 2);
    top_ = std::max(0, (rows_ - ScreenRows) / 2);
    rightMargin_ = columns_ > left_ + ScreenColumns;
    margin_ = rightMargin_ || rows_ > top_ + ScreenRows;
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
        if (blank) {  // nothing to keep now
            want.fg = s.pen.fg;
            want.bold = s.pen.bold;
        }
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
    enum class Way { Cup, Hpa, Cuf1, Cuf, Cub1, Cub, Vpa, Cud, Cuu1, Cuu } way = Way::Cup;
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
    // Straight up or down; never by a line feed, which the terminal's driver may turn into a
    // carriage return too.
    const int down = row - s.row;
    if (s.cursorKnown && s.column == column && down != 0) {
        consider(Way::Vpa, vpa_.Length(row - 1));
        if (down > 0) {
            consider(Way::Cud, cud_.Length(down));
        } else if (down == -1 && !caps_.cuu1.empty()) {
            consider(Way::Cuu1, caps_.cuu1.size());
        } else {
            consider(Way::Cuu, cuu_.Length(-down));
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
        case Way::Vpa:
            vpa_.AppendTo(out, row - 1);
            break;
        case Way::Cud:
            cud_.AppendTo(out, down);
            break;
        case Way::Cuu1:
            out += caps_.cuu1;
            break;
        case Way::Cuu:
            cuu_.AppendTo(out, -down);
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
    // A run of one blank may go in one erase, however many of its cells change.
    Cell run = Unknown;
    std::size_t changedInRun = 0;
    auto endRun = [&] {
        least += std::min(changedInRun, shortestErase_);
        changedInRun = 0;
        run = Unknown;
    };
    for (int c = first; c <= last; ++c) {
        const Cell want = want_[c - 1];
        if (want != run && run != Unknown) endRun();
        if (shown[c - 1] == want) continue;
        if (skipsCorner && c + left_ == columns_) continue;
        const Pen& pen = pens_[want.attr];
        if (background >= 0 && pen.bg != background) least += shortestBackground_;
        background = pen.bg;
        if (IsBlank(want.ch)) {
            if (Erases(want)) {
                run = want;
                ++changedInRun;
            } else {
                ++least;
            }
            continue;
        }
        least += glyphs_.For(want.ch).bytes.size();
        if (foreground >= 0 && pen.fg != foreground) least += shortestForeground_;
        foreground = pen.fg;
    }
    endRun();
    return least;
}

std::size_t TerminalOutput::LeastInRow(const ScreenImage& screen, int row, int column,
                                       Cell blank) const {
    std::size_t least = 0;
    Cell run = Unknown;  // as in LeastRewrite, a run of another blank may go in one erase
    std::size_t inRun = 0;
    for (int c = column; c <= ScreenColumns; ++c) {
        const Cell want = Shown(screen.At(c, row));
        if (want != run) {
            least += std::min(inRun, shortestErase_);
            inRun = 0;
            run = Unknown;
        }
        if (want == blank) continue;
        if (!IsBlank(want.ch)) {
            least += glyphs_.For(want.ch).bytes.size();
        } else if (Erases(want)) {
            run = want;
            ++inRun;
        } else {
            ++least;
        }
    }
    return least + std::min(inRun, shortestErase_);
}

void TerminalOutput::WriteCell(State& s, int row, const Cell* target, Row& shown, int c,
                               std::string& out) {
    const int termRow = row + top_;
    const int termColumn = c + left_;
    if (termRow == rows_ && termColumn == columns_ && caps_.am && !caps_.xenl) return;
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
    shown[c - 1] = want_[c - 1];
}

int TerminalOutput::EraseRun(State& s, int row, const Cell* target, Row& shown, int c, int last,
                             std::string& out) {
    const Cell blank = want_[c - 1];
    if (!Erases(blank)) return 0;
    int end = c;  // the run of this blank, changed or not
    while (end < ScreenColumns && want_[end] == blank) ++end;
    // To the end of the line only in black where the line goes on beyond the screen.
    const bool toEnd =
        end == ScreenColumns && !caps_.el.empty() && (blank.attr == 0 || !rightMargin_);
    if (!toEnd && caps_.ech.empty()) return 0;
    int lastChanged = c;
    for (int x = c + 1; x <= std::min(end, last); ++x) {
        if (shown[x - 1] != blank) lastChanged = x;
    }
    int next = 0;  // the next cell to write after the run, where the cursor goes either way
    for (int x = lastChanged + 1; x <= last && next == 0; ++x) {
        if (shown[x - 1] != want_[x - 1]) next = x;
    }
    const int termRow = row + top_;

    State viaWrite = s;
    Row writtenRow = shown;
    std::string& written = written_;
    written.clear();
    for (int x = c; x <= lastChanged; ++x) {
        if (writtenRow[x - 1] != blank) WriteCell(viaWrite, row, target, writtenRow, x, written);
    }
    // Writing cannot reach the last cell of a terminal that would scroll; erasing can.
    const bool writeFalls = writtenRow[lastChanged - 1] != blank;
    if (next != 0) MoveTo(viaWrite, termRow, next + left_, written);

    State viaErase = s;
    std::string& erased = erased_;
    erased.clear();
    MoveTo(viaErase, termRow, c + left_, erased);
    SetPen(viaErase, target[c - 1].attr, true, erased);
    const int count = lastChanged - c + 1;
    const bool byLine = toEnd && (caps_.ech.empty() || caps_.el.size() <= ech_.Length(count));
    if (byLine) {
        erased += caps_.el;
    } else {
        ech_.AppendTo(erased, count);
    }
    const std::size_t eraseBytes = erased.size();
    const State afterErase = viaErase;
    if (next != 0) MoveTo(viaErase, termRow, next + left_, erased);
    if (!writeFalls && erased.size() >= written.size()) return 0;

    out.append(erased, 0, eraseBytes);
    s = afterErase;  // erasing leaves the cursor where it was
    const int upTo = byLine ? ScreenColumns : lastChanged;
    for (int x = c; x <= upTo; ++x) shown[x - 1] = blank;
    return upTo;
}

void TerminalOutput::Rewrite(State& s, int row, const Cell* target, Row& shown, int first, int last,
                             std::string& out) {
    for (int c = first; c <= last; ++c) {
        if (shown[c - 1] == want_[c - 1]) continue;
        if (IsBlank(want_[c - 1].ch)) {
            if (const int upTo = EraseRun(s, row, target, shown, c, last, out); upTo != 0) {
                c = upTo;
                continue;
            }
        }
        WriteCell(s, row, target, shown, c, out);
    }
}

int TerminalOutput::UpdateRow(State& state, Row& shown, int row, const Cell* target,
                              std::string& out) {
    int first = 0, last = -1;  // the changed span, 1-based; outside it the cells are in place
    if (!Compare(target, shown, first, last)) return 0;

    State bestState = state;
    Row bestRow = shown;
    std::string& best = best_;
    best.clear();
    Rewrite(bestState, row, target, bestRow, first, last, best);

    // Sliding text that is all one cell would change nothing.
    const bool canSlide = !deleteChars_[1].empty() && !insertChars_[1].empty() &&
                          std::any_of(shown.begin() + first, shown.begin() + last,
                                      [&](Cell c) { return c != shown[first - 1]; });
    const int termRow = row + top_;
    for (int k = 1; canSlide && k <= std::min(MaxSlide, last - first); ++k) {
        for (const bool leftward : {true, false}) {
            // Delete k characters at one end of the span and insert k at the other: the
            // span's text slides by k and everything right of it comes back in place.
            State s = state;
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
    state = bestState;
    shown = bestRow;
    return first;
}

void TerminalOutput::EraseToEnd(State& s, int row, int column, Cell blank, bool wholeTerminal,
                                std::string& out) const {
    if (!wholeTerminal) MoveTo(s, row + top_, column + left_, out);
    SetPen(s, blank.attr, true, out);
    out += wholeTerminal ? caps_.clear : caps_.ed;
    if (wholeTerminal) {
        s.row = s.column = 1;  // clearing homes the cursor
        s.cursorKnown = true;
    }
}

void TerminalOutput::RowByRow(const ScreenImage& screen, RowPass& pass) {
    pass.state = state_;
    rowsShown_ = shown_;
    rowsBytes_.clear();
    for (int row = 1; row <= ScreenRows; ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        pass.before[i] = rowsBytes_.size();
        pass.stateBefore[i] = pass.state;
        pass.firstChanged[i] =
            UpdateRow(pass.state, rowsShown_[i], row, TargetRow(screen, row), rowsBytes_);
    }
}

void TerminalOutput::ConsiderErase(const ScreenImage& screen, const RowPass& pass, Cell blank,
                                   ErasePlan& plan) {
    const std::size_t rows = rowsBytes_.size();
    // The fewest bytes of the rows from this one on, each with a move to it where it has
    // something to write.
    RowBytes least{};
    std::size_t firstRow = 0;
    for (int r = ScreenRows; r >= 1; --r) {
        const std::size_t row = LeastInRow(screen, r, 1, blank);
        least[static_cast<std::size_t>(r - 1)] =
            least[static_cast<std::size_t>(r)] + row + (row > 0 ? shortestRowMove_ : 0);
        firstRow = row;
    }
    const bool clears = blank.attr == 0 && !caps_.clear.empty();
    int lowest = clears && caps_.clear.size() + firstRow + least[1] < rows ? 1 : 0;
    std::array<bool, ScreenRows> hopeful{};
    for (int r = 1; r <= ScreenRows && !caps_.ed.empty(); ++r) {
        const auto i = static_cast<std::size_t>(r - 1);
        if (pass.firstChanged[i] == 0) continue;
        hopeful[i] = pass.before[i] + caps_.ed.size() +
                         LeastInRow(screen, r, pass.firstChanged[i], blank) + least[i + 1] <
                     rows;
        if (hopeful[i] && lowest == 0) lowest = r;
    }
    if (lowest == 0) return;
    const RowBytes below = BytesOverBlanks(screen, lowest, blank);
    auto estimate = [&](int r, int column, bool wholeTerminal) {
        const ErasePlan way{r, column, blank, wholeTerminal, 0};
        const auto i = static_cast<std::size_t>(r - 1);
        const std::size_t total = EraseRowBytes(screen, pass, way) + below[i];
        if (total < plan.estimate) plan = {r, column, blank, wholeTerminal, total};
    };
    if (clears && lowest == 1) estimate(1, 1, true);
    for (int r = lowest; r <= ScreenRows; ++r) {
        const auto i = static_cast<std::size_t>(r - 1);
        if (hopeful[i]) estimate(r, pass.firstChanged[i], false);
    }
}

TerminalOutput::RowBytes TerminalOutput::BytesOverBlanks(const ScreenImage& screen, int lowest,
                                                         Cell blank) {
    RowBytes below{};
    State unknown;
    unknown.pen = pens_[blank.attr];
    unknown.penKnown = true;
    for (int r = ScreenRows; r > lowest; --r) {
        Row& erased = trialShown_[0];
        erased.fill(blank);
        frameTrial_.clear();
        State t = unknown;
        UpdateRow(t, erased, r, TargetRow(screen, r), frameTrial_);
        below[static_cast<std::size_t>(r - 1)] =
            below[static_cast<std::size_t>(r)] + frameTrial_.size();
    }
    return below;
}

std::size_t TerminalOutput::EraseRowBytes(const ScreenImage& screen, const RowPass& pass,
                                          const ErasePlan& way) {
    const auto i = static_cast<std::size_t>(way.row - 1);
    State t = pass.stateBefore[i];
    frameTrial_.clear();
    EraseToEnd(t, way.row, way.column, way.blank, way.wholeTerminal, frameTrial_);
    Row& first = trialShown_[0];
    first = way.wholeTerminal ? Row{} : shown_[i];
    std::fill(first.begin() + way.column - 1, first.end(), way.blank);
    UpdateRow(t, first, way.row, TargetRow(screen, way.row), frameTrial_);
    return pass.before[i] + frameTrial_.size();
}

bool TerminalOutput::ApplyErase(const ScreenImage& screen, const RowPass& pass,
                                const ErasePlan& way, std::string& out) {
    const auto i = static_cast<std::size_t>(way.row - 1);
    State t = pass.stateBefore[i];
    std::string& erased = frameBest_;
    erased.assign(rowsBytes_, 0, pass.before[i]);
    EraseToEnd(t, way.row, way.column, way.blank, way.wholeTerminal, erased);
    trialShown_ = rowsShown_;
    Row& first = trialShown_[i];
    if (!way.wholeTerminal) first = shown_[i];  // left of the column it is as it was
    std::fill(first.begin() + way.column - 1, first.end(), way.blank);
    for (std::size_t r = i + 1; r < trialShown_.size(); ++r) trialShown_[r].fill(way.blank);
    for (int r = way.row; r <= ScreenRows; ++r) {
        UpdateRow(t, trialShown_[static_cast<std::size_t>(r - 1)], r, TargetRow(screen, r), erased);
    }
    if (erased.size() >= rowsBytes_.size()) return false;
    out += erased;
    state_ = t;
    shown_ = trialShown_;
    return true;
}

void TerminalOutput::UpdateRows(const ScreenImage& screen, std::string& out) {
    RowPass pass;
    RowByRow(screen, pass);
    if (rowsBytes_.empty()) return;  // nothing changed

    // Or the same up to a row, then an erase from its first change to the terminal's end,
    // then the rest over blanks. The erase is black wherever it reaches the margins; the
    // clear is the erase from the top that also homes the cursor. The rows after the erase
    // are reckoned each from an unknown cursor to choose the way, then composed exactly.
    ErasePlan plan;
    const Cell black{' ', 0x00};
    if (Erases(black)) ConsiderErase(screen, pass, black, plan);
    if (!margin_) {
        // In another colour too where no margin has to stay black: the ground of the first
        // change that is a blank.
        for (int r = 1; r <= ScreenRows; ++r) {
            const int column = pass.firstChanged[static_cast<std::size_t>(r - 1)];
            if (column == 0) continue;
            const Cell there = Shown(screen.At(column, r));
            if (IsBlank(there.ch) && there != black && Erases(there)) {
                ConsiderErase(screen, pass, there, plan);
                break;
            }
        }
    }
    if (plan.row != 0 && plan.estimate < rowsBytes_.size() && ApplyErase(screen, pass, plan, out)) {
        return;
    }
    out += rowsBytes_;
    state_ = pass.state;
    shown_ = rowsShown_;
}

void TerminalOutput::Clear(std::string& out) {
    SetPen(state_, 0x00, true, out);
    out += caps_.clear;
    state_.row = state_.column = 1;  // clearing homes the cursor
    state_.cursorKnown = true;
    const Cell black{' ', 0x00};
    for (auto& row : shown_) row.fill(Erases(black) ? black : Unknown);
    if (Erases(black)) return;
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
    UpdateRows(screen, out);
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
    const Cell black{' ', 0x00};
    int lastRow = 0;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int c = 1; c <= ScreenColumns; ++c) {
            if (Shown(screen.At(c, row)) != black) lastRow = row;
        }
    }
    for (int row = 1; row <= lastRow; ++row) {
        // The text, then the row's trailing run of one blank in its colour: the ground of
        // every row's 80 columns is the game's, whatever the terminal's own.
        const Cell tail = Shown(screen.At(ScreenColumns, row));
        int end = ScreenColumns;
        while (IsBlank(tail.ch) && end > 0 && Shown(screen.At(end, row)) == tail) --end;
        s.column = 1;
        for (int c = 1; c <= end; ++c) Put(s, screen.At(c, row), out);
        TrailingBlanks(s, tail, ScreenColumns - end, out);
        Reset(s, out);
        // A terminal that wraps as soon as its last column is written is on the next line
        // already where the row ended there.
        const bool wrapped =
            caps_.am && !caps_.xenl && s.column > 1 && (s.column - 1) % columns_ == 0;
        if (!wrapped) out += "\r\n";
    }
    return out;
}

void TerminalOutput::TrailingBlanks(State& s, Cell blank, int count, std::string& out) const {
    if (count == 0) return;
    SetPen(s, blank.attr, true, out);
    const auto n = static_cast<std::size_t>(count);
    if (Erases(blank)) {
        // The erase of the line reaches the terminal's end: only where that is the screen's.
        const bool byLine = !caps_.el.empty() && columns_ == ScreenColumns;
        const std::size_t chars = caps_.ech.empty() ? SIZE_MAX : ech_.Length(count);
        if (byLine && caps_.el.size() < std::min(chars, n)) {
            out += caps_.el;
            return;
        }
        if (chars < n) {
            ech_.AppendTo(out, count);
            return;
        }
    }
    for (int i = 0; i < count; ++i) Put(s, blank, out);
}

}  // namespace mistero
