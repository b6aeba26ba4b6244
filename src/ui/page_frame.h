// The start of every page: the F1 hint, and the title of the option pages.
#pragma once

#include <string_view>

#include "console/console.h"

namespace mistero {

// Clears the screen and writes "F1=Aiuto" in white at column 72, row 2; white stays set.
void ClearWithHelpHint(Console& c);

// Clears the screen, writes the title on row 3 after the blanks in light red, ends the
// line and leaves light grey set.
void OpenOptionPage(Console& c, int blanks, std::string_view title);

}  // namespace mistero
