// The villa's constant tables (passages, keys, doors) and the plan drawn beside every turn.
#include "movement/villa_plan.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"

namespace mistero {
namespace {

// ---- Move table: for each room, where N, S, E and O lead, and through which door.

constexpr Passage None{0, 0};
constexpr Passage To(RoomId room) {
    return {room, 0};
}
constexpr Passage Via(RoomId room, DoorId door) {
    return {room, door};
}

constexpr std::string_view Directions = "NSEO";

// clang-format off
constexpr std::array<std::array<Passage, 4>, RoomCount> MoveTable = {{
    //          N            S            E            O
    /*  1 */ {{ To(2),       None,        To(14),      To(5)       }},
    /*  2 */ {{ To(3),       To(1),       None,        None        }},
    /*  3 */ {{ None,        To(2),       None,        To(4)       }},
    /*  4 */ {{ None,        To(5),       To(3),       None        }},
    /*  5 */ {{ To(4),       Via(7, 3),   To(1),       Via(6, 1)   }},
    /*  6 */ {{ Via(8, 4),   None,        Via(5, 1),   Via(7, 2)   }},
    /*  7 */ {{ Via(5, 3),   None,        Via(6, 2),   None        }},
    /*  8 */ {{ None,        Via(6, 4),   Via(9, 5),   None        }},
    /*  9 */ {{ None,        Via(14, 6),  None,        Via(8, 5)   }},
    /* 10 */ {{ Via(13, 11), Via(12, 10), None,        Via(14, 7)  }},
    /* 11 */ {{ Via(14, 8),  None,        Via(12, 9),  None        }},
    /* 12 */ {{ Via(10, 10), None,        None,        Via(11, 9)  }},
    /* 13 */ {{ None,        Via(10, 11), None,        None        }},
    /* 14 */ {{ Via(9, 6),   Via(11, 8),  Via(10, 7),  To(1)       }},
}};
// clang-format on

// ---- Key table: the room each room key belongs to and the doors it opens. Key 9, the
// magic key, belongs to no room and opens every door; it is not listed here.

struct KeyRow {
    RoomId room;
    std::array<DoorId, 3> doors;  // 0 = unused
};

// clang-format off
constexpr std::array<KeyRow, KeyCount - 1> KeyTable = {{
    /* 1 DELLA PISCINA   */ { 6, {1, 2, 4}},
    /* 2 DEL GARAGE      */ { 7, {2, 3, 0}},
    /* 3 DEL GIARDINO    */ { 8, {4, 5, 0}},
    /* 4 DELLA SERRA     */ { 9, {5, 6, 0}},
    /* 5 DELLO STUDIO    */ {11, {8, 9, 0}},
    /* 6 DEL BAGNO       */ {12, {9, 10, 0}},
    /* 7 DELLA CAMERA    */ {10, {7, 10, 11}},
    /* 8 DEL RIPOSTIGLIO */ {13, {11, 0, 0}},  // from inside IL RIPOSTIGLIO only
}};
// clang-format on

// ---- Door table: the two rooms each door joins, the keys that open it from each of
// them, and where its mark stands on the plan.

struct KeySet {
    std::array<KeyId, 2> keys;
    std::size_t count;
};
constexpr KeySet Keys(KeyId k) {
    return {{k, 0}, 1};
}
constexpr KeySet Keys(KeyId k1, KeyId k2) {
    return {{k1, k2}, 2};
}

struct DoorRow {
    RoomId first, second;
    KeySet fromFirst, fromSecond;
    int markRow, markColumn;
};

// clang-format off
constexpr std::array<DoorRow, DoorCount> DoorTable = {{
    /*  1 */ { 5,  6, Keys(1),    Keys(1),    18, 52},
    /*  2 */ { 6,  7, Keys(1, 2), Keys(1, 2), 20, 47},
    /*  3 */ { 5,  7, Keys(2),    Keys(2),    21, 55},
    /*  4 */ { 6,  8, Keys(1, 3), Keys(1, 3), 14, 47},
    /*  5 */ { 8,  9, Keys(3, 4), Keys(3, 4), 13, 61},
    /*  6 */ { 9, 14, Keys(4),    Keys(4),    14, 69},
    /*  7 */ {10, 14, Keys(7),    Keys(7),    18, 72},
    /*  8 */ {11, 14, Keys(5),    Keys(5),    21, 69},
    /*  9 */ {11, 12, Keys(5, 6), Keys(5, 6), 23, 72},
    /* 10 */ {10, 12, Keys(6, 7), Keys(6, 7), 21, 76},
    // The one door whose keys differ by side: the closet key works only from inside it.
    /* 11 */ {10, 13, Keys(7),    Keys(7, 8), 16, 78},
}};
// clang-format on

// ---- The plan: 13 lines of 38 characters at columns 43 to 80, rows 12 to 24.

constexpr int PlanColumn = 43;
constexpr int PlanTopRow = 12;

// clang-format off
constexpr std::array<std::string_view, 13> PlanLines = {
    "╔═════════════════╤══════════════════╗",  // 12
    "║   Giardino      Φ      Serra       ║",  // 13
    "╟───Φ────┬──────┬─┴─────┬─Φ──┬───┬───╢",  // 14
    "║        │Dispen  Cucina│ S  │   │ R ║",  // 15
    "║        ├─── ──┼─── ───┤ a  │   └─Φ─╢",  // 16
    "║Piscina │ Cor- │ Sala  │ l  │Camera ║",  // 17
    "║        Φ ri-  ├─── ───┤ o  Φ   da  ║",  // 18
    "╟───┐    │ doio │Antica-│ n  │ letto ║",  // 19
    "║   Φ    │         mera   e  │       ║",  // 20
    "║   └────┴──Φ───┼═══════┼─Φ──┼───Φ───╢",  // 21
    "║               ║   N   ║Stud│       ║",  // 22
    "║    Garage     ║ O─┼─E ║    Φ Bagno ║",  // 23
    "╚═══════════════╝   S   ╚════┴═══════╝",  // 24
};
// clang-format on

// ---- Compile-time checks that the tables agree with each other.

// The character at a 1-based column of a plan line, as its UTF-8 bytes.
constexpr std::string_view PlanCharAt(std::string_view line, int column) {
    std::size_t i = 0;
    for (int col = 1; i < line.size(); ++col) {
        std::size_t start = i++;
        while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
        if (col == column) return line.substr(start, i - start);
    }
    return {};
}

constexpr bool PlanLinesFit() {
    for (std::string_view line : PlanLines) {
        if (Utf8Length(line) != 38) return false;
    }
    return true;
}

// Every door's mark is a "Φ" at its place, and the plan has no other.
constexpr bool DoorMarksOnPlan() {
    int marks = 0;
    for (std::string_view line : PlanLines) {
        for (int col = 1; col <= 38; ++col) marks += PlanCharAt(line, col) == "Φ" ? 1 : 0;
    }
    for (const DoorRow& d : DoorTable) {
        std::string_view line = PlanLines[static_cast<std::size_t>(d.markRow - PlanTopRow)];
        if (PlanCharAt(line, d.markColumn - PlanColumn + 1) != "Φ") return false;
    }
    return marks == DoorCount;
}

// N and S, E and O are neighbours in the order "NSEO".
constexpr int Opposite(int dir) {
    return dir ^ 1;
}

constexpr Passage Entry(int room, int dir) {
    return MoveTable[static_cast<std::size_t>(room - 1)][static_cast<std::size_t>(dir)];
}

// Every passage leads back the opposite way through the same door, and a door's
// passage joins the two rooms the door table names.
constexpr bool PassagesAgree() {
    for (int r = 1; r <= RoomCount; ++r) {
        for (int dir = 0; dir < 4; ++dir) {
            const Passage p = Entry(r, dir);
            if (p.to == 0) continue;
            const Passage back = Entry(p.to, Opposite(dir));
            if (back.to != r || back.door != p.door) return false;
            if (p.door == 0) continue;
            const DoorRow& d = DoorTable[p.door - 1];
            if (!((d.first == r && d.second == p.to) || (d.second == r && d.first == p.to))) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool InSet(const KeySet& set, KeyId k) {
    for (std::size_t i = 0; i < set.count; ++i) {
        if (set.keys[i] == k) return true;
    }
    return false;
}

// Each key opens the doors the key table lists for it from both sides, and no others,
// save the closet key, which door 11 takes from inside the closet only.
constexpr bool KeysAgreeWithDoors() {
    for (KeyId k = 1; k < KeyCount; ++k) {
        for (DoorId door = 1; door <= DoorCount; ++door) {
            const KeyRow& key = KeyTable[k - 1];
            bool listed = false;
            for (DoorId d : key.doors) listed = listed || d == door;
            const DoorRow& row = DoorTable[door - 1];
            const bool fromFirst = InSet(row.fromFirst, k);
            const bool fromSecond = InSet(row.fromSecond, k);
            const bool closetKey = k == 8 && door == 11;
            const bool agrees = closetKey ? (!fromFirst && fromSecond)
                                          : (fromFirst == listed && fromSecond == listed);
            if (!agrees) return false;
        }
    }
    return true;
}

static_assert(PlanLinesFit());
static_assert(DoorMarksOnPlan());
static_assert(PassagesAgree());
static_assert(KeysAgreeWithDoors());

}  // namespace

std::optional<Passage> PassageFrom(RoomId room, char direction) {
    const std::size_t dir = Directions.find(direction);
    if (room < 1 || room > RoomCount || dir == std::string_view::npos) return std::nullopt;
    const Passage p = MoveTable[room - 1][dir];
    if (p.to == 0) return std::nullopt;
    return p;
}

std::span<const KeyId> KeysOpening(DoorId door, RoomId from) {
    if (door < 1 || door > DoorCount) return {};
    const DoorRow& row = DoorTable[door - 1];
    if (from == row.first) return {row.fromFirst.keys.data(), row.fromFirst.count};
    if (from == row.second) return {row.fromSecond.keys.data(), row.fromSecond.count};
    return {};
}

void DrawVillaMap(Game& game) {
    Console& c = game.console;
    c.SetTextColor(color::LightGrey);
    int row = PlanTopRow;
    for (std::string_view line : PlanLines) {
        c.MoveCursor(PlanColumn, row++);
        // The line fills the row to column 80, so the cursor wraps to the next row;
        // after row 24 that is row 25, which never scrolls.
        c.WriteText(line);
    }
}

}  // namespace mistero
