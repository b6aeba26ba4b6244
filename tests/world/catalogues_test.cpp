// The catalogues as stored, and the item-kind tests over every item text of the game.
#include "world/catalogues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/game_state.h"

namespace mistero {
namespace {

// The longest texts of each field are stored whole, and the labels keep their blank.
TEST(Catalogues, LongestTextsAreStoredWhole) {
    // A fresh state has zero counts, which the last two checks rely on.
    GameState s{};
    InitCatalogues(s);
    EXPECT_EQ(s.nameTable[3], "AMBASCIATORE");
    EXPECT_EQ(s.nameTable[9], "LA BAMBINAIA");
    // Weapons follow the ten characters in the same table, so 22 is weapon 12, the last entry.
    EXPECT_EQ(s.nameTable[22], "LA FORBICE");
    EXPECT_EQ(s.rooms[10].name, "LA CAMERA LETTO");
    EXPECT_EQ(s.rooms[5].exits, "N-S-E-O");
    EXPECT_EQ(s.keyNames[3], "DEL GIARDINO");
    EXPECT_EQ(s.keyNames[8], "DEL RIPOSTIGLIO");
    EXPECT_EQ(s.keyNames[MagicKeyId], "MAGICA");
    // The closing blank lets a key name follow directly, as in "LA CHIAVE DEL BAGNO".
    EXPECT_EQ(s.keyPrefix, "LA CHIAVE ");
    EXPECT_EQ(s.corpseLabel, "IL CADAVERE DI : ");
    // Nothing else is touched.
    EXPECT_EQ(s.playerCount, 0);
    EXPECT_EQ(s.itemCount[4], 0);
}

TEST(Catalogues, EveryItemTextHasExactlyItsKind) {
    GameState s{};
    InitCatalogues(s);
    // Character has no test of its own: for those texts all four tests below must say no.
    enum class Kind { RoomKey, MagicKey, Body, Weapon, Character };
    struct Item {
        std::string text;
        Kind kind;
    };
    std::vector<Item> items;
    for (int k = 1; k <= 8; ++k) {
        items.push_back({std::string(s.keyNames[k].View()), Kind::RoomKey});
    }
    items.push_back({std::string(s.keyNames[MagicKeyId].View()), Kind::MagicKey});
    for (int c = 1; c <= CharacterCount; ++c) {
        items.push_back({std::string(s.nameTable[c].View()), Kind::Character});
        // A body's text differs from its character's only by the leading star.
        items.push_back({"*" + std::string(s.nameTable[c].View()), Kind::Body});
    }
    for (int w = 1; w <= WeaponCount; ++w) {
        items.push_back({std::string(s.nameTable[CharacterCount + w].View()), Kind::Weapon});
    }
    // Ten characters give two texts each, hence 20 and a total of 41. A loop that covered too
    // little would stop here.
    ASSERT_EQ(items.size(), 8U + 1 + 20 + 12);
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        // Comparing with the expected kind checks both directions: each test must accept its own
        // texts and refuse those of the other kinds.
        EXPECT_EQ(IsRoomKeyText(item.text), item.kind == Kind::RoomKey);
        EXPECT_EQ(IsMagicKeyText(s, item.text), item.kind == Kind::MagicKey);
        EXPECT_EQ(IsBodyText(item.text), item.kind == Kind::Body);
        EXPECT_EQ(IsWeaponText(s, item.text), item.kind == Kind::Weapon);
    }
}

}  // namespace
}  // namespace mistero
