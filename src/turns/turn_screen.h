// The turn screen: where the player is, what he carries, what is in view.
#pragma once

#include "world/game.h"

namespace mistero {

// The status screen, a key, then the options menu.
void TurnScreen(Game& game);
// Lists what is in view in the current player's room, from the cursor's line down.
void ListRoomContents(Game& game);

}  // namespace mistero
