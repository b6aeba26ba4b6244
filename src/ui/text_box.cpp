// Drawing three-row line boxes.
#include "ui/text_box.h"

namespace mistero {
namespace {

// Writes one row at the cursor; with inner 3, fill goes out three times between the sides, and
// with 0 the sides meet.
void BoxRow(Console& c, std::string_view left, std::string_view fill, int inner,
            std::string_view right) {
    c.WriteText(left);
    for (int i = 0; i < inner; ++i) c.WriteText(fill);
    c.WriteText(right);
}

}  // namespace

void DrawBox(Console& c, int column, int row, int inner, const BoxStyle& style) {
    c.MoveCursor(column, row);
    BoxRow(c, style.topLeft, style.horizontal, inner, style.topRight);
    // BoxRow ends no line, so the cursor is placed again before each row.
    c.MoveCursor(column, row + 1);
    BoxRow(c, style.vertical, " ", inner, style.vertical);
    c.MoveCursor(column, row + 2);
    BoxRow(c, style.bottomLeft, style.horizontal, inner, style.bottomRight);
}

}  // namespace mistero
