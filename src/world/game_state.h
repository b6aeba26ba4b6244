// The one record that holds a game: catalogues, players, doors, room contents, the case.
#pragma once

#include <cstdint>

#include "world/bounded_text.h"
#include "world/one_based.h"

namespace mistero {

using CharacterId = std::uint8_t;  // 1..10, name nameTable[c]
using WeaponId = std::uint8_t;     // 1..12, name nameTable[10 + w]
using RoomId = std::uint8_t;       // 1..14; 0 = no room
using KeyId = std::uint8_t;        // 1..9; 9 is the magic key
using DoorId = std::uint8_t;       // 1..11

inline constexpr int MaxPlayers = 6;
inline constexpr int RoomCount = 14;
inline constexpr int SlotsPerRoom = 15;
inline constexpr int RoomCapacity = 12;  // items a room may receive while the case is dealt
inline constexpr int DoorCount = 11;
inline constexpr int KeyCount = 9;
inline constexpr int CharacterCount = 10;
inline constexpr int WeaponCount = 12;
inline constexpr KeyId MagicKeyId = 9;
inline constexpr RoomId PantryRoomId = 4;
inline constexpr RoomId StartRoomId = 1;
inline constexpr int NameCount = CharacterCount + WeaponCount;

using NameText = BoundedText<12>;
using ItemText = BoundedText<20>;

struct Room {
    BoundedText<15> name;
    BoundedText<8> exits;  // e.g. "N-S-E-O"
};

struct RoomItem {
    ItemText name;  // empty = free slot
    std::uint8_t visible = 0;
};

struct Player {
    BoundedText<2> code;  // upper-cased secret code
    ItemText carried;     // empty = carries nothing
    std::uint8_t inGame = 0;
    RoomId room = 0;  // 0 = in no room
};

struct Solution {
    CharacterId murderer = 0;
    CharacterId victim = 0;
    RoomId room = 0;
    WeaponId weapon = 0;
};

struct GameState {
    OneBased<NameText, NameCount> nameTable;
    OneBased<Room, RoomCount> rooms;
    OneBased<ItemText, KeyCount> keyNames;
    OneBased<Player, MaxPlayers> players;
    OneBased<std::uint8_t, DoorCount> doorOpen;
    BoundedText<10> keyPrefix;
    std::uint8_t playerCount = 0;
    std::uint8_t currentPlayer = 0;
    OneBased<OneBased<RoomItem, SlotsPerRoom>, RoomCount> roomItems;
    OneBased<std::uint8_t, RoomCount> itemCount;
    BoundedText<24> corpseLabel;
    Solution solution;
    std::uint8_t lastKey = 0;

    Player& Current() { return players[currentPlayer]; }
    const Player& Current() const { return players[currentPlayer]; }
};

}  // namespace mistero
