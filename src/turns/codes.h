// Secret codes: registering them and checking the current player's.
#pragma once

#include "world/game.h"

namespace mistero {

// Every player 1..playerCount types a two-character code, unseen; with inGameOnly (a game
// taken up again) only those still in the game.
void RegisterCodes(Game& game, bool inGameOnly = false);

// Asks currentPlayer for his code until it is typed right.
void CheckPlayerCode(Game& game);

}  // namespace mistero
