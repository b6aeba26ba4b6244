// The page start of the screens where F1 opens the help.
#pragma once

#include "console/console.h"

namespace mistero {

// Clears the screen and writes "F1=Aiuto" in white at column 72, row 2; white stays set.
void ClearWithHelpHint(Console& c);

}  // namespace mistero
