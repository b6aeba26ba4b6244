// The deal's invariants over many clock readings, its reseeding rule, and one case pinned whole.
#include "world/deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/dealt_case.h"
#include "support/game_fixture.h"
#include "world/game_state.h"

namespace mistero::testing {
namespace {

struct Placed {
    RoomId room;
    int slot;
    bool visible;
};

// Every placed item text with where it lies.
std::multimap<std::string, Placed> Contents(const GameState& s) {
    std::multimap<std::string, Placed> out;
    for (int r = 1; r <= RoomCount; ++r) {
        for (int i = 1; i <= s.itemCount[r]; ++i) {
            const RoomItem& slot = s.roomItems[r][i];
            out.emplace(std::string(slot.name.View()),
                        Placed{static_cast<RoomId>(r), i, slot.visible == 1});
        }
    }
    return out;
}

// The first broken rule of a dealt case, or an empty text.
std::string DealViolation(const GameState& s) {
    const Solution& sol = s.solution;
    if (sol.murderer < 1 || sol.murderer > 9 || sol.victim < 1 || sol.victim > 9) {
        return "murderer or victim out of 1..9";
    }
    if (sol.murderer == sol.victim) return "murderer is the victim";
    if (sol.room < 6 || sol.room > 13) return "murder room out of 6..13";
    if (sol.weapon < 1 || sol.weapon > 11) return "murder weapon out of 1..11";

    for (int r = 1; r <= RoomCount; ++r) {
        for (int i = 1; i <= SlotsPerRoom; ++i) {
            const RoomItem& slot = s.roomItems[r][i];
            const bool used = i <= s.itemCount[r];
            if (used == slot.name.Empty()) return "room " + std::to_string(r) + " not packed";
            if (!used && slot.visible != 0) return "free slot in view";
        }
    }
    if (s.itemCount[1] != 0 || s.itemCount[14] != 0) return "rooms 1 or 14 not empty";
    for (int k = 1; k <= 8; ++k) {
        const RoomItem& slot = s.roomItems[PantryRoomId][k];
        if (slot.name != s.keyNames[k] || slot.visible != 1) {
            return "pantry key " + std::to_string(k);
        }
    }

    // Exactly the expected 29 texts, each once.
    std::vector<std::string> expected;
    for (int k = 1; k <= KeyCount; ++k) expected.emplace_back(s.keyNames[k].View());
    for (int c = 1; c <= CharacterCount; ++c) {
        if (c != sol.murderer && c != sol.victim) expected.emplace_back(s.nameTable[c].View());
    }
    for (int w = 1; w <= WeaponCount; ++w) {
        if (w != sol.weapon) expected.emplace_back(s.nameTable[CharacterCount + w].View());
    }
    const std::string body = "*" + std::string(s.nameTable[sol.victim].View());
    expected.push_back(body);
    const auto contents = Contents(s);
    std::vector<std::string> placed;
    for (const auto& [text, where] : contents) placed.push_back(text);
    std::sort(expected.begin(), expected.end());
    if (placed != expected) return "the placed texts are not the 29 expected ones";

    const Placed magic = contents.find("MAGICA")->second;
    const Placed corpse = contents.find(body)->second;
    if (magic.room < 6 || magic.room > 13) return "magic key in room " + std::to_string(magic.room);
    if (corpse.room != sol.room) return "body not in the murder room";
    if (magic.visible != corpse.visible) return "magic key and body differ in view";
    for (int r = 1; r <= RoomCount; ++r) {
        const int beforeBody = s.itemCount[r] - (r == sol.room ? 1 : 0);
        if (beforeBody > RoomCapacity) return "room " + std::to_string(r) + " over capacity";
    }
    if (corpse.slot != s.itemCount[sol.room]) return "body not the last item of its room";

    for (int d = 1; d <= DoorCount; ++d) {
        if (s.doorOpen[d] != 0) return "door open";
    }
    for (int p = 1; p <= MaxPlayers; ++p) {
        if (s.players[p].inGame != 1) return "player out of the game";
    }
    return "";
}

TEST(Deal, InvariantsOverManyClockReadings) {
    int fullPantries = 0;
    int hiddenMagicKeys = 0;
    constexpr int Deals = 2000;
    for (int i = 0; i < Deals; ++i) {
        GameFixture fx;
        fx.SetUpPlayers(2);
        fx.State().players[1].carried = "LA CORDA";
        fx.platform.SetHundredthsSinceMidnight(i * 4321 % 8640000);
        DealScenario(fx.game);
        const std::string violation = DealViolation(fx.State());
        ASSERT_EQ(violation, "") << "time of day " << i * 4321;
        // Hands, rooms and codes are left alone.
        ASSERT_EQ(fx.State().players[1].carried, "LA CORDA");
        ASSERT_EQ(fx.State().players[2].room, StartRoomId);
        ASSERT_EQ(fx.State().players[3].room, 0);
        ASSERT_EQ(fx.State().players[2].code, "BB");
        if (fx.State().itemCount[PantryRoomId] == RoomCapacity) ++fullPantries;
        hiddenMagicKeys += !Contents(fx.State()).find("MAGICA")->second.visible;
    }
    // The capacity rule was put to work, and the in-view draw goes both ways.
    EXPECT_GT(fullPantries, 0);
    EXPECT_GT(hiddenMagicKeys, Deals / 5);
    EXPECT_LT(hiddenMagicKeys, Deals * 2 / 5);
}

// The generator is reseeded from the clock before each group of draws; when the clock
// has not moved on, the first character and the first weapon placed repeat the same
// room draw and the same in-view draw.
TEST(Deal, ReseedingWithAStillClockRepeatsTheDraws) {
    for (int i = 0; i < 200; ++i) {
        GameFixture fx;
        fx.platform.SetHundredthsSinceMidnight(1000 + i * 977);
        DealScenario(fx.game);
        const GameState& s = fx.State();
        int c = 1;
        while (c == s.solution.murderer || c == s.solution.victim) ++c;
        const int w = s.solution.weapon == 1 ? 2 : 1;
        const auto contents = Contents(s);
        const Placed character = contents.find(std::string(s.nameTable[c].View()))->second;
        const Placed weapon =
            contents.find(std::string(s.nameTable[CharacterCount + w].View()))->second;
        ASSERT_EQ(character.room, weapon.room) << "time of day " << 1000 + i * 977;
        ASSERT_EQ(character.visible, weapon.visible) << "time of day " << 1000 + i * 977;
    }

    // The same clock reading deals the same case.
    GameFixture a, b;
    a.platform.SetHundredthsSinceMidnight(424242);
    b.platform.SetHundredthsSinceMidnight(424242);
    DealScenario(a.game);
    DealScenario(b.game);
    EXPECT_EQ(a.State().solution.murderer, b.State().solution.murderer);
    EXPECT_EQ(a.State().solution.victim, b.State().solution.victim);
    EXPECT_EQ(a.State().solution.room, b.State().solution.room);
    EXPECT_EQ(a.State().solution.weapon, b.State().solution.weapon);
    for (int r = 1; r <= RoomCount; ++r) {
        for (int i = 1; i <= SlotsPerRoom; ++i) {
            EXPECT_EQ(a.State().roomItems[r][i].name, b.State().roomItems[r][i].name);
            EXPECT_EQ(a.State().roomItems[r][i].visible, b.State().roomItems[r][i].visible);
        }
    }
}

// The case dealt at 10:00:00.00, the time of day the benchmark freezes, pinned whole: a
// change to the generator, its seeding or the order of the draws shows here at once. Rooms
// list their slots in order, "~" marks a hidden item. With the clock still, the characters
// and the weapons take the same room and in-view draws one after another.
TEST(Deal, TheCaseOfTenOClockIsPinned) {
    GameFixture fx;
    fx.platform.SetHundredthsSinceMidnight(std::int64_t{10} * 3600 * 100);  // 10:00:00.00
    DealScenario(fx.game);
    ASSERT_EQ(DealViolation(fx.State()), "");
    EXPECT_EQ(DealtCaseText(fx.State()),
              R"(murderer 4 IL CUOCO, victim 9 LA BAMBINAIA, room 12 IL BAGNO, weapon 7 IL BASTONE
 1 L`ANTICAMERA:
 2 LA SALA: LA SEGA
 3 LA CUCINA:
 4 LA DISPENZA: DELLA PISCINA|DEL GARAGE|DEL GIARDINO|DELLA SERRA|DELLO STUDIO|DEL BAGNO|DELLA CAMERA|DEL RIPOSTIGLIO
 5 IL CORRIDOIO: GIARDINIERE|LA BUSTA
 6 LA PISCINA: MAGICA
 7 IL GARAGE:
 8 IL GIARDINO: ~L`AUTISTA|LA CANTANTE|~IL VELENO|LA CORDA
 9 LA SERRA: ~MAGGIORDOMO|~IL COLTELLO|~LA FORBICE
10 LA CAMERA LETTO:
11 LO STUDIO: IL DUCA|AMBASCIATORE|LA PISTOLA|LA PICCOZZA
12 IL BAGNO: LA DUCHESSA|~IL MINISTRO|IL BADILE|~IL FIORETTO|~LA MAZZA|*LA BAMBINAIA
13 IL RIPOSTIGLIO:
14 IL SALONE:
doors: 0 0 0 0 0 0 0 0 0 0 0
)");
}

}  // namespace
}  // namespace mistero::testing
