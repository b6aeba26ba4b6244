// A room's list of items: packed from slot 1, in order of arrival, at most 15.
#pragma once

#include <string>
#include <string_view>

#include "world/game.h"

namespace mistero {

// True when the current player's room cannot take one more item.
bool CurrentRoomFull(const Game& game);
// Puts an item at the end of the current room's list, in view. Callers check
// CurrentRoomFull first; a full room is left unchanged.
void AddItemToRoom(Game& game, std::string_view text);
// Closes the one gap (a slot with an empty name) in the current room's list.
void CompactRoom(Game& game);

// keyPrefix followed by the text: "LA CHIAVE DEL BAGNO".
std::string KeyForm(const GameState& state, std::string_view text);

}  // namespace mistero
