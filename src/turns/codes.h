// Secret codes: registering them and checking the current player's.
#pragma once

#include "world/game.h"

namespace mistero {

// Every player 1..playerCount types a two-character code, unseen.
void RegisterCodes(Game& game);

// Asks currentPlayer for his code until it is typed right.
void CheckPlayerCode(Game& game);

}  // namespace mistero
