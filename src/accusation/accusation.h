// Option 7: the accusation, the police verdict and the two ends of the game.
#pragma once

#include <array>

#include "console/tune.h"
#include "world/game.h"

namespace mistero {

void AccuseMurderer(Game& game);
// Shows the arrest and the verdict; a right accusation or the last player's false one
// ends the program, any other false one excludes the accuser.
void PoliceVerdict(Game& game, bool right);
// The solution block, from the cursor's line down.
void ShowSolution(Game& game);
void PlayFalseArrestTune(Game& game);
void PlayVictoryTune(Game& game);

}  // namespace mistero
