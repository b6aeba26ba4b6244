// The image of the screen, redrawn cell by cell where the screen or the cursor changed.
#include "platform/vga/picture.h"

namespace mistero::vga {

std::optional<Picture::Band> Picture::Show(const ScreenImage& screen, bool cursorOn) {
    if (!drawn_) {
        DrawScreen(screen, cursorOn, colours_, Image());
        drawn_ = true;
        shown_ = screen;
        cursorOn_ = cursorOn;
        return Band{0, ImageHeight};
    }
    const CellBox drawn = DrawChanges(shown_, cursorOn_, screen, cursorOn, colours_, Image());
    shown_ = screen;
    cursorOn_ = cursorOn;
    if (drawn.Empty()) return std::nullopt;
    return Band{(drawn.firstRow - 1) * CellHeight, drawn.lastRow * CellHeight,
                (drawn.firstColumn - 1) * CellWidth, drawn.lastColumn * CellWidth};
}

}  // namespace mistero::vga
