// Three-row boxes drawn with line characters: the banner's and the title's credit frame.
#pragma once

#include <string_view>

#include "console/console.h"

namespace mistero {

struct BoxStyle {
    std::string_view topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

inline constexpr BoxStyle DoubleLineBox{"╔", "═", "╗", "║", "╚", "╝"};
inline constexpr BoxStyle SingleLineBox{"┌", "─", "┐", "│", "└", "┘"};

// A box from the given column and row, three rows high, with `inner` columns between its
// sides, in the current colours.
void DrawBox(Console& c, int column, int row, int inner, const BoxStyle& style);

}  // namespace mistero
