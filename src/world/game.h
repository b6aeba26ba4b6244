// A game: its state record and the console it plays on.
#pragma once

#include "console/console.h"
#include "console/platform.h"
#include "world/game_state.h"

namespace mistero {

struct Game {
    explicit Game(Platform& platform) : console(platform) {}

    GameState state{};
    Console console;
};

}  // namespace mistero
