// The image of the screen, redrawn cell by cell where the screen or the cursor changed.
#include "platform/vga/picture.h"

#include <algorithm>

namespace mistero::vga {
namespace {

// The text row that shows the cursor in this phase, or 0.
int CursorRow(const ScreenImage& screen, bool cursorOn) {
    return cursorOn && screen.cursorVisible ? screen.cursorRow : 0;
}

bool RowDiffers(const ScreenImage& a, const ScreenImage& b, int row) {
    const std::ptrdiff_t first = std::ptrdiff_t{row - 1} * ScreenColumns;
    return !std::equal(a.cells.begin() + first, a.cells.begin() + first + ScreenColumns,
                       b.cells.begin() + first);
}

}  // namespace

std::optional<Picture::Band> Picture::Show(const ScreenImage& screen, bool cursorOn) {
    if (!drawn_) {
        DrawScreen(screen, cursorOn, Image());
        drawn_ = true;
        shown_ = screen;
        cursorOn_ = cursorOn;
        return Band{0, ImageHeight};
    }
    int top = ScreenRows + 1;
    int bottom = 0;
    auto include = [&](int row) {
        if (row == 0) return;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    };
    for (int row = 1; row <= ScreenRows; ++row) {
        if (RowDiffers(shown_, screen, row)) include(row);
    }
    const int cursorWas = CursorRow(shown_, cursorOn_);
    const int cursorIs = CursorRow(screen, cursorOn);
    if (cursorWas != cursorIs || shown_.cursorColumn != screen.cursorColumn) {
        include(cursorWas);
        include(cursorIs);
    }
    const bool drew = DrawChanges(shown_, cursorOn_, screen, cursorOn, Image());
    shown_ = screen;
    cursorOn_ = cursorOn;
    if (!drew) return std::nullopt;
    if (top > bottom) return Band{0, ImageHeight};
    return Band{(top - 1) * CellHeight, bottom * CellHeight};
}

}  // namespace mistero::vga
