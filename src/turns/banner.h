// The end-of-turn banner and its jingle.
#pragma once

#include <array>

#include "console/tune.h"
#include "world/game.h"

namespace mistero {

// clang-format off
inline constexpr std::array<ToneStep, 14> EndOfTurnJingle = {{
    {262, 600}, {330, 240}, {294, 500}, {349, 500}, {0, 100},
    {330, 180}, {349, 180}, {330, 180}, {349, 180},
    {330, 180}, {349, 180}, {330, 180}, {349, 180},
    {330, 500},
}};
// clang-format on

// The box with "Giocatore nº N fine turno." and the jingle; waits for no key.
void EndOfTurnBanner(Game& game);

}  // namespace mistero
