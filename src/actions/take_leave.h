// Options 2 and 3: taking and leaving objects.
#pragma once

#include "world/game.h"

namespace mistero {

void TakeObject(Game& game);
void LeaveObject(Game& game);

}  // namespace mistero
