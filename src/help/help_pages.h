// The four help pages that F1 opens.
#pragma once

#include "world/game.h"

namespace mistero {

// The growing grey panel, then the pages; ESC on pages 1 to 3 leaves early.
void ShowHelp(Game& game);

}  // namespace mistero
