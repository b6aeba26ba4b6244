// The text of a dealt case.
#include "support/dealt_case.h"

#include <string_view>

namespace mistero::testing {
namespace {

// Builds one string from a dealt state: a solution line, a line for each room and a line of door
// flags. The helper sets single blanks between label, number and name, so the labels after the
// first bring their own comma. The state is only read.
void AppendNamed(std::string& out, std::string_view label, int number, std::string_view name) {
    out += label;
    out += ' ';
    out += std::to_string(number);
    out += ' ';
    out += name;
}

}  // namespace

std::string DealtCaseText(const GameState& state) {
    const Solution& s = state.solution;
    std::string out;
    AppendNamed(out, "murderer", s.murderer, state.nameTable[s.murderer]);
    AppendNamed(out, ", victim", s.victim, state.nameTable[s.victim]);
    AppendNamed(out, ", room", s.room, state.rooms[s.room].name);
    // Weapon names follow the characters in the same table, so weapon 1 is read at CharacterCount
    // + 1.
    AppendNamed(out, ", weapon", s.weapon, state.nameTable[CharacterCount + s.weapon]);
    out += '\n';
    for (int r = 1; r <= RoomCount; ++r) {
        if (r < 10) out += ' ';
        out += std::to_string(r) + ' ';
        out += state.rooms[r].name;
        out += ':';
        // Slots count from 1; a room with no items ends at its colon.
        for (int i = 1; i <= state.itemCount[r]; ++i) {
            const RoomItem& item = state.roomItems[r][i];
            out += i == 1 ? " " : "|";
            if (item.visible == 0) out += '~';
            out += item.name;
        }
        out += '\n';
    }
    out += "doors:";
    for (int d = 1; d <= DoorCount; ++d) out += state.doorOpen[d] != 0 ? " 1" : " 0";
    out += '\n';
    return out;
}

}  // namespace mistero::testing
