// The menu of the seven options, and option 1.
#pragma once

#include "world/game.h"

namespace mistero {

// Shows the menu, reads a digit 1..7 and runs that option once.
void OptionsMenu(Game& game);
// Option 1: stays in the room.
void StayPut(Game& game);

}  // namespace mistero
