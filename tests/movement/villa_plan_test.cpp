// The villa's doors and keys through whole movement phases, and the plan on the screen.
#include "movement/villa_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "movement/movement_fixture.h"
#include "support/game_fixture.h"
#include "world/game_state.h"

namespace mistero::testing {
namespace {

// One side of a door: going from a room in a direction, and the room keys that open it
// from there (the magic key opens every door and is not listed).
struct DoorSide {
    RoomId from;
    char direction;
    DoorId door;
    RoomId to;
    std::string_view openers;  // KeyIds as digits
    // Shown as room and direction when a case fails.
    friend void PrintTo(const DoorSide& d, std::ostream* os) {
        *os << "door " << int{d.door} << " from room " << int{d.from} << " going " << d.direction;
    }
};

// clang-format off
const DoorSide DoorSides[] = {
    { 5, 'O',  1,  6, "1"},  { 6, 'E',  1,  5, "1"},
    { 6, 'O',  2,  7, "12"}, { 7, 'E',  2,  6, "12"},
    { 5, 'S',  3,  7, "2"},  { 7, 'N',  3,  5, "2"},
    { 6, 'N',  4,  8, "13"}, { 8, 'S',  4,  6, "13"},
    { 8, 'E',  5,  9, "34"}, { 9, 'O',  5,  8, "34"},
    { 9, 'S',  6, 14, "4"},  {14, 'N',  6,  9, "4"},
    {10, 'O',  7, 14, "7"},  {14, 'E',  7, 10, "7"},
    {11, 'N',  8, 14, "5"},  {14, 'S',  8, 11, "5"},
    {11, 'E',  9, 12, "56"}, {12, 'O',  9, 11, "56"},
    {10, 'S', 10, 12, "67"}, {12, 'N', 10, 10, "67"},
    {10, 'N', 11, 13, "7"},  {13, 'S', 11, 10, "78"},  // the closet key only from inside
};
// clang-format on

std::string Ora(const GameState& s, RoomId room) {
    return "     Ora ti trovi in " + std::string(s.rooms[room].name.View());
}

class DoorRules : public ::testing::TestWithParam<DoorSide> {};

// For every key a player may carry (none, each room key, the magic key), the door closed
// or open before, and both answers to the close question: the door after, the room after
// and rows 11 to 16 of the screen.
TEST_P(DoorRules, EveryKeyEitherStateEitherAnswer) {
    const DoorSide side = GetParam();
    for (int key = 0; key <= KeyCount; ++key) {
        for (std::uint8_t before : {std::uint8_t{0}, std::uint8_t{1}}) {
            for (char answer : {'S', 'N'}) {
                MovementGame t;
                GameState& s = t.State();
                const std::string carried = key == 0 ? "" : std::string(s.keyNames[key].View());
                SCOPED_TRACE(::testing::Message()
                             << "door " << int(side.door) << " from room " << int(side.from)
                             << ", carrying \"" << carried << "\", door open before " << int(before)
                             << ", answer " << answer);
                t.Place(side.from, carried);
                s.doorOpen[side.door] = before;
                t.platform.Type(std::string("S") + side.direction + answer);
                t.RunPhase();

                const bool holdsOpener =
                    key != 0 && side.openers.find(char('0' + key)) != std::string_view::npos;
                const bool magic = key == MagicKeyId;
                const bool passes = holdsOpener || magic || before == 1;
                std::vector<std::string> rows(6);  // rows 11..16
                std::uint8_t after = before;
                if (holdsOpener) {
                    rows = {"", "     La tua chiave apre la porta.",
                            "", "     Vuoi chiuderla dietro di te [S-N]",
                            "", Ora(s, side.to)};
                    after = answer == 'S' ? 0 : 1;
                } else if (magic) {
                    rows = {"", "     La tua chiave apre la porta.",
                            "", "     La porta rimane aperta.",
                            "", Ora(s, side.to)};
                    after = 1;
                } else if (passes) {
                    rows[1] = Ora(s, side.to);
                } else {
                    rows[0] = "    Il passaggio ti è precluso !";
                    rows[2] = Ora(s, side.from);
                }

                std::vector<std::string> shown;
                for (int row = 11; row <= 16; ++row)
                    shown.push_back(CellsText(t.Screen(), row, 1, 42));
                EXPECT_EQ(shown, rows);
                EXPECT_EQ(s.doorOpen[side.door], after);
                EXPECT_EQ(s.Current().room, passes ? side.to : side.from);
                // Only a holder of the door's key is asked; otherwise the answer stays unread.
                EXPECT_EQ(t.platform.KeysLeft(), holdsOpener ? 0u : 1u);
                for (DoorId d = 1; d <= DoorCount; ++d) {
                    if (d != side.door) {
                        EXPECT_EQ(s.doorOpen[d], 0) << "door " << int(d);
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachDoorEachSide, DoorRules, ::testing::ValuesIn(DoorSides));

// The move table against the rooms' exits texts: a direction leads somewhere exactly when
// the room's exits name it, and the passages without a door join the six pairs of rooms.
TEST(MoveTable, AgreesWithExitsAndDoorlessPassages) {
    MovementGame t;
    const GameState& s = t.State();
    for (RoomId r = 1; r <= RoomCount; ++r) {
        const std::string_view exits = s.rooms[r].exits;
        for (char dir : std::string_view("NSEO")) {
            EXPECT_EQ(PassageFrom(r, dir).has_value(), exits.find(dir) != std::string_view::npos)
                << "room " << int(r) << " direction " << dir;
        }
    }
    struct Doorless {
        RoomId from;
        char direction;
        RoomId to;
    };
    const Doorless doorless[] = {{1, 'N', 2}, {2, 'S', 1}, {2, 'N', 3},  {3, 'S', 2},
                                 {3, 'O', 4}, {4, 'E', 3}, {4, 'S', 5},  {5, 'N', 4},
                                 {5, 'E', 1}, {1, 'O', 5}, {1, 'E', 14}, {14, 'O', 1}};
    for (const Doorless& d : doorless) {
        const auto p = PassageFrom(d.from, d.direction);
        ASSERT_TRUE(p.has_value()) << int(d.from) << d.direction;
        EXPECT_EQ(p->to, d.to) << int(d.from) << d.direction;
        EXPECT_EQ(p->door, 0) << int(d.from) << d.direction;
    }
}

// The plan is the same drawing whatever the doors, in light grey; writing its last
// column leaves the cursor on row 25 without scrolling the screen.
TEST(VillaPlan, SameOnEveryTurnAndNeverScrolls) {
    for (std::uint8_t open : {std::uint8_t{0}, std::uint8_t{1}}) {
        MovementGame t;
        for (DoorId d = 1; d <= DoorCount; ++d) t.State().doorOpen[d] = open;
        t.platform.Type("n");
        t.RunPhase();
        EXPECT_EQ(PlanOnScreen(t.Screen()), PlanGolden) << "doors open: " << int(open);
    }

    MovementGame t;
    Console& c = t.game.console;
    c.MoveCursor(1, 1);
    c.WriteText("top");
    c.MoveCursor(1, 11);
    c.WriteText("above");
    c.SetTextColor(color::White);
    DrawVillaMap(t.game);
    EXPECT_EQ(PlanOnScreen(t.Screen()), PlanGolden);
    EXPECT_EQ(RowTrimmed(t.Screen(), 1), "top");
    EXPECT_EQ(RowTrimmed(t.Screen(), 11), "above");
    EXPECT_EQ(RowTrimmed(t.Screen(), 25), "");
    EXPECT_EQ(c.CursorColumn(), 1);
    EXPECT_EQ(c.CursorRow(), 25);
    EXPECT_EQ(c.TextColor(), color::LightGrey);
    for (int row = 12; row <= 24; ++row) {
        EXPECT_EQ(CellsText(t.Screen(), row, 1, 42), "") << "row " << row;
        for (int col = 43; col <= 80; ++col) {
            ASSERT_EQ(ColorAt(t.Screen(), col, row), color::LightGrey) << col << "," << row;
        }
    }
}

}  // namespace
}  // namespace mistero::testing
