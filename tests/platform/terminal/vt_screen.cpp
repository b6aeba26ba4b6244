// The terminal model: CSI cursor moves, erasing (of characters, of the line, of the display),
// character insert and delete, SGR colours, cursor visibility and shape, UTF-8 text.
#include "vt_screen.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "console/cp437.h"

namespace mistero {

// Feed splits the bytes into characters, which go to Print, and CSI sequences, which go to
// Control; Control hands colours to Sgr. They share the pen, the cursor and one array of cells.
// Rows and columns count from 1 and the array from 0, so column c of row r is at (r - 1) * columns
// + c - 1. The pen and cursor last from one Feed to the next but a half-read sequence does not, so
// each must arrive whole in one call.
VtScreen::VtScreen(int columns, int rows, bool bce)
    : columns_(columns), rows_(rows), bce_(bce), cells_(static_cast<std::size_t>(columns * rows)) {}

// With background colour erase a blank takes the pen's ground, but not its bold, reverse or
// foreground: after SGR 44 its ground is 4. Without it the ground is the default.
VtScreen::Cell VtScreen::Blank() const {
    Cell blank;
    if (bce_) blank.bg = pen_.bg;
    return blank;
}

// Both ends are offsets into cells_ and both are erased. Nothing is checked against the array's
// size, so callers must stay within it.
void VtScreen::Erase(int from, int to) {
    if (from > to) return;
    std::fill(cells_.begin() + from, cells_.begin() + to + 1, Blank());
}

// On 80 columns, printing in column 80 leaves the cursor at 81. The last cell of the screen can
// thus be filled without moving anything.
void VtScreen::Print(char32_t ch) {
    if (cursorColumn > columns_) {  // the wrap waits for the next character
        cursorColumn = 1;
        // The model does not scroll: a wrap on the last row starts that row again.
        cursorRow = std::min(cursorRow + 1, rows_);
    }
    Cell c = pen_;
    c.ch = ch;
    cells_[(cursorRow - 1) * columns_ + cursorColumn - 1] = c;
    ++cursorColumn;
}

// Parameters apply from left to right, so "0;1;94" resets the pen, then sets bold and foreground
// 12. Unknown ones are passed over.
void VtScreen::Sgr(const std::vector<int>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int p = params[i];
        if (p == 0)
            pen_ = Cell{};
        else if (p == 1)
            pen_.bold = true;
        else if (p == 22)
            pen_.bold = false;
        else if (p == 7)
            pen_.reverse = true;
        else if (p == 27)
            pen_.reverse = false;
        else if (p >= 30 && p <= 37)
            pen_.fg = p - 30;
        else if (p == 39)
            pen_.fg = -1;
        else if (p >= 40 && p <= 47)
            pen_.bg = p - 40;
        else if (p == 49)
            pen_.bg = -1;
        else if (p >= 90 && p <= 97)
            pen_.fg = p - 90 + 8;
        else if (p >= 100 && p <= 107)
            pen_.bg = p - 100 + 8;
        else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
            (p == 38 ? pen_.fg : pen_.bg) = params[i + 2];
            // Steps over the 5 and the colour number; otherwise the 1 of "38;5;1" would also turn
            // on bold.
            i += 2;
        }
    }
}

void VtScreen::Control(char final, const std::vector<int>& params, bool isPrivate, bool space) {
    // A parameter that is missing or 0 means the fallback, so "CSI H" and "CSI 0;0H" both go to
    // the top left corner.
    auto arg = [&](std::size_t i, int fallback) {
        return i < params.size() && params[i] > 0 ? params[i] : fallback;
    };
    Cell* row = &cells_[static_cast<std::size_t>(cursorRow - 1) * columns_];
    // A cursor waiting to wrap counts as being in the last column: 81 of 80 gives index 79, which
    // keeps the edits below inside the row.
    const int at = std::min(cursorColumn, columns_) - 1;
    if (isPrivate) {
        if (arg(0, 0) == 25 && (final == 'h' || final == 'l')) cursorVisible = final == 'h';
        return;
    }
    switch (final) {
        case 'H':
        case 'f':
            cursorRow = std::clamp(arg(0, 1), 1, rows_);
            cursorColumn = std::clamp(arg(1, 1), 1, columns_);
            break;
        case 'G':
            cursorColumn = std::clamp(arg(0, 1), 1, columns_);
            break;
        case 'C':
            cursorColumn = std::min(cursorColumn + arg(0, 1), columns_);
            break;
        case 'D':
            cursorColumn = std::max(std::min(cursorColumn, columns_) - arg(0, 1), 1);
            break;
        case 'P': {
            // Never more than the cells left in the row. With 80 columns, the cursor in column 6
            // and n = 1, indexes 6 to 79 move to 5 to 78 and 79 becomes blank.
            const int n = std::min(arg(0, 1), columns_ - at);
            std::copy(row + at + n, row + columns_, row + at);
            std::fill(row + columns_ - n, row + columns_, Blank());
            break;
        }
        case '@': {
            const int n = std::min(arg(0, 1), columns_ - at);
            // Copied from the end backwards, because the target overlaps the source on its right.
            // Cells pushed past the end of the row are lost.
            std::copy_backward(row + at, row + columns_ - n, row + columns_);
            std::fill(row + at, row + at + n, Blank());
            break;
        }
        case 'd':
            cursorRow = std::clamp(arg(0, 1), 1, rows_);
            break;
        case 'A':
            cursorRow = std::max(cursorRow - arg(0, 1), 1);
            break;
        case 'B':
            cursorRow = std::min(cursorRow + arg(0, 1), rows_);
            break;
        case 'X': {  // erase characters: the cursor stays
            const int from = (cursorRow - 1) * columns_ + at;
            // Stops at the end of the row: 10 characters from column 78 of 80 erase only 3.
            Erase(from, from + std::min(arg(0, 1), columns_ - at) - 1);
            break;
        }
        case 'K': {  // erase in line: 0 to its end, 1 from its start, 2 all of it
            const int start = (cursorRow - 1) * columns_, here = start + at;
            const int mode = params.empty() ? 0 : params[0];
            if (mode == 0) Erase(here, start + columns_ - 1);
            if (mode == 1) Erase(start, here);
            if (mode == 2) Erase(start, start + columns_ - 1);
            break;
        }
        case 'J': {  // erase in display: 0 to its end, 1 from its start, 2 all of it
            const int here = (cursorRow - 1) * columns_ + at, end = columns_ * rows_ - 1;
            const int mode = params.empty() ? 0 : params[0];
            if (mode == 0) Erase(here, end);
            if (mode == 1) Erase(0, here);
            if (mode == 2) Erase(0, end);
            break;
        }
        case 'm':
            // Sgr does nothing with an empty list, so a bare "CSI m" is passed on as the reset it
            // stands for.
            Sgr(params.empty() ? std::vector<int>{0} : params);
            break;
        case 'q':
            // The shape sequence has a space before its q; a q without one is ignored.
            if (space) cursorShape = arg(0, 0);
            break;
        default:
            break;
    }
}

void VtScreen::Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::vector<int> params;
            std::string number;
            bool isPrivate = false, space = false;
            std::size_t j = i + 2;
            // Collects parameters up to the first other byte, which is the final one: "5;10H"
            // gives 5, 10 and H.
            for (; j < bytes.size(); ++j) {
                const char c = bytes[j];
                if (c == '?')
                    isPrivate = true;
                else if (c == ' ')
                    space = true;
                else if (c >= '0' && c <= '9')
                    number += c;
                else if (c == ';') {
                    // An empty parameter is kept as 0 so that later ones hold their place: in
                    // ";5H" the 5 is still the column.
                    params.push_back(number.empty() ? 0 : std::stoi(number));
                    number.clear();
                } else
                    break;
            }
            if (!number.empty()) params.push_back(std::stoi(number));
            if (j < bytes.size()) Control(bytes[j], params, isPrivate, space);
            // When the bytes end before a final one, the sequence is dropped and this ends the
            // loop.
            i = j + 1;
        } else if (b == 0x1B) {
            // ESC ( B and ESC ( 0 choose the character set; ESC = and ESC > the keypad.
            if (i + 2 < bytes.size() && bytes[i + 1] == '(') lineDrawing = bytes[i + 2] == '0';
            i += i + 1 < bytes.size() && bytes[i + 1] == '(' ? 3 : 2;
        } else if (b == 0x0E || b == 0x0F) {
            lineDrawing = b == 0x0E;
            ++i;
        } else if (b == '\r') {
            cursorColumn = 1;
            ++i;
        } else if (b == '\n') {
            // Only moves down and keeps the column; text needs "\r\n" to start a new line at the
            // left.
            cursorRow = std::min(cursorRow + 1, rows_);
            ++i;
        } else if (b == '\b') {
            cursorColumn = std::max(std::min(cursorColumn, columns_) - 1, 1);
            ++i;
        } else if (b < 0x20) {
            ++i;
        } else {
            // The decoder must move i past the character, since the loop does not step by itself.
            Print(DecodeUtf8(bytes, i));
        }
    }
}

}  // namespace mistero
