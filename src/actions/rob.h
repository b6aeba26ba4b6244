// Option 6: robbing another player in the same room.
#pragma once

#include "world/game.h"

namespace mistero {

void RobPlayer(Game& game);

}  // namespace mistero
