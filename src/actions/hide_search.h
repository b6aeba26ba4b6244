// Options 4 and 5: hiding an item in view and searching for hidden ones.
#pragma once

#include "world/game.h"

namespace mistero {

void HideObject(Game& game);
void SearchRoom(Game& game);

}  // namespace mistero
