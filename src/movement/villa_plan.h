// The villa's fixed layout: passages, doors, the keys that open them, and the plan.
#pragma once

#include <optional>
#include <span>

#include "world/game.h"
#include "world/game_state.h"

namespace mistero {

// Where a direction leads from a room: the room reached and the door on the way (0: none).
struct Passage {
    RoomId to;
    DoorId door;
};

// The passage from a room in a direction ('N', 'S', 'E', 'O'), if there is one.
std::optional<Passage> PassageFrom(RoomId room, char direction);

// The room keys (KeyId) that open a door for a player standing in the given room.
// The magic key is not listed: it opens every door from either side.
std::span<const KeyId> KeysOpening(DoorId door, RoomId from);

// Draws the plan in light grey at columns 43..80, rows 12..24.
void DrawVillaMap(Game& game);

}  // namespace mistero
