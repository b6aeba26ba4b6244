// Dealing a new case.
#pragma once

#include "world/game.h"

namespace mistero {

// Empties the villa, closes the doors, puts all players in the game, lays the room keys
// in the pantry, draws the solution and scatters the other objects over the rooms.
void DealScenario(Game& game);

}  // namespace mistero
