// An interrupted game: its copy kept at each turn's start, and the offer to take it up again
// when the game starts.
#pragma once

#include <cstdint>
#include <optional>

#include "world/game.h"
#include "world/kept_game.h"

namespace mistero {

// Keeps a copy of the game as it stands at the start of a turn, before its code check: the
// state without the codes, the turn's number, the random generator, the local time.
void KeepGame(Game& game, std::uint32_t turn);

// When a copy was kept, offers to take it up on a page of its own: the game it holds if the
// players say yes. A copy that fails its checks is set aside as a bad one without a word, and
// one the players turn down is set aside as the previous game; either way a new game follows.
std::optional<KeptGame> OfferInterruptedGame(Game& game);

}  // namespace mistero
