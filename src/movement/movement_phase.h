// The movement phase of a turn: at most one passage.
#pragma once

#include "world/game.h"

namespace mistero {

void MovementPhase(Game& game);
// Takes the passage in a direction ('N', 'S', 'E', 'O'), opening doors with keys.
void MovePlayer(Game& game, char direction);
// Asks whether to close the door behind; returns 'S' or 'N'.
char AskCloseDoor(Game& game);
void AnnounceMagicKey(Game& game);

}  // namespace mistero
