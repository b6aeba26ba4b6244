// Start-up and the endless turn loop.
#pragma once

#include "world/game.h"

namespace mistero {

// Runs the whole game; it ends only by ending the program (ProgramExit).
[[noreturn]] void PlayGame(Game& game);
// One turn of currentPlayer: code check, movement, turn screen with one option, banner.
void PlayTurn(Game& game);

}  // namespace mistero
