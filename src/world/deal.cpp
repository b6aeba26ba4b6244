// The deal, step by step in its fixed order; the order of the draws is part of the game.
#include "world/deal.h"

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "world/game_state.h"

namespace mistero {
namespace {

// Puts an item in the next slot of a room; the new count is its slot.
void Place(GameState& s, RoomId r, std::string_view text, bool visible) {
    std::uint8_t slot = ++s.itemCount[r];
    s.roomItems[r][slot].name = text;
    s.roomItems[r][slot].visible = visible ? 1 : 0;
}

// A room that is not yet full, drawn as RandomBelow(bound) + offset and drawn again
// while it lies below lowest or has no space left.
RoomId DrawRoomWithSpace(Game& game, int bound, int offset, int lowest) {
    for (;;) {
        int r = 0;
        do {
            r = game.console.RandomBelow(bound) + offset;
        } while (r < lowest);
        if (game.state.itemCount[r] < RoomCapacity) return static_cast<RoomId>(r);
    }
}

// Puts a character or a weapon in a room from 2..13 with space, in view one time in two.
void Scatter(Game& game, std::string_view text) {
    const RoomId r = DrawRoomWithSpace(game, 13, 1, 2);
    const bool visible = game.console.RandomBelow(10) > 4;
    Place(game.state, r, text, visible);
}

}  // namespace

void DealScenario(Game& game) {
    GameState& s = game.state;
    Console& c = game.console;

    for (auto& count : s.itemCount) count = 0;
    for (auto& door : s.doorOpen) door = 0;
    for (auto& player : s.players) player.inGame = 1;
    for (auto& room : s.roomItems) {
        for (auto& slot : room) slot = RoomItem{};
    }
    for (int k = 1; k < MagicKeyId; ++k) Place(s, PantryRoomId, s.keyNames[k], true);

    c.SeedRandomFromClock();
    // Murderer and victim differ and both lie in 1..9: character 10 is never drawn.
    do {
        s.solution.murderer = static_cast<CharacterId>(c.RandomBelow(10));
        s.solution.victim = static_cast<CharacterId>(c.RandomBelow(10));
    } while (s.solution.murderer == s.solution.victim || s.solution.murderer == 0 ||
             s.solution.victim == 0);

    c.SeedRandomFromClock();
    s.solution.room = static_cast<RoomId>(c.RandomBelow(8) + 6);
    // 1..11: weapon 12 is never the murder weapon.
    do {
        s.solution.weapon = static_cast<WeaponId>(c.RandomBelow(12));
    } while (s.solution.weapon == 0);

    c.SeedRandomFromClock();
    for (int ch = 1; ch <= CharacterCount; ++ch) {
        if (ch != s.solution.murderer && ch != s.solution.victim) Scatter(game, s.nameTable[ch]);
    }

    c.SeedRandomFromClock();
    for (int w = 1; w <= WeaponCount; ++w) {
        if (w != s.solution.weapon) Scatter(game, s.nameTable[CharacterCount + w]);
    }

    c.SeedRandomFromClock();
    const RoomId magicRoom = DrawRoomWithSpace(game, 14, 0, 6);  // 6..13
    // The magic key and the body share one visibility draw.
    const bool visible = c.RandomBelow(10) > 2;
    Place(s, magicRoom, s.keyNames[MagicKeyId], visible);

    ItemText body;
    body.Append('*');
    for (char ch : s.nameTable[s.solution.victim].View()) body.Append(ch);
    Place(s, s.solution.room, body, visible);
}

}  // namespace mistero
