// Shared set-up for the action tests: rooms written as text, and running a page.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/case_name.h"
#include "support/game_fixture.h"

namespace mistero::testing {

// Ten characters and five weapons: a room with no free slot.
inline const std::string People =
    "IL DUCA|LA DUCHESSA|AMBASCIATORE|IL CUOCO|MAGGIORDOMO|L`AUTISTA|GIARDINIERE|"
    "LA CANTANTE|LA BAMBINAIA|IL MINISTRO";
inline const std::string FullRoom =
    People + "|IL BADILE|LA PICCOZZA|IL COLTELLO|IL VELENO|LA BUSTA";

// Two players in room 1 with empty hands, player 1 to play, every room empty.
struct ActionTest : ::testing::Test, GameFixture {
    ActionTest() {
        SetUpPlayers(2);
        EmptyRooms();
    }

    // Fills a room from "IL DUCA|~LA PISTOLA": items in slot order, "~" marks a hidden one.
    void FillRoom(RoomId room, std::string_view layout) {
        std::size_t start = 0;
        while (start < layout.size()) {
            std::size_t end = layout.find('|', start);
            if (end == std::string_view::npos) end = layout.size();
            std::string_view item = layout.substr(start, end - start);
            const bool hidden = item.front() == '~';
            PutItem(room, hidden ? item.substr(1) : item, !hidden);
            start = end + 1;
        }
    }

    // The room in the same notation. A slot within the count that is empty, or a slot
    // beyond it that is not free, shows as "!" so that the packing rule is checked too.
    std::string RoomSpec(RoomId room) {
        const GameState& s = State();
        std::string out;
        for (int i = 1; i <= SlotsPerRoom; ++i) {
            const RoomItem& slot = s.roomItems[room][i];
            if (i > s.itemCount[room]) {
                if (!slot.name.Empty() || slot.visible != 0) out += "|!";
                continue;
            }
            if (i > 1) out += '|';
            if (slot.name.Empty()) out += '!';
            if (slot.visible == 0) out += '~';
            out += slot.name.View();
        }
        return out;
    }

    // Runs a page; false when it asked for a key the script lacks.
    template <typename F>
    bool Returns(F&& page) {
        try {
            page(game);
        } catch (const ScriptExhausted&) {
            return false;
        }
        return true;
    }

    std::string Row(int row) { return RowTrimmed(Screen(), row); }
};

// The screen's text once these lines of a page have been written one under the other:
// the last 25 of them, whatever came before having scrolled off the top.
inline std::string BottomOfPage(const std::vector<std::string>& page) {
    std::string text;
    for (std::size_t i = page.size() > 25 ? page.size() - 25 : 0; i < page.size(); ++i) {
        text += page[i] + (i + 1 < page.size() ? "\n" : "");
    }
    return text;
}

// A row of the screen and the text it must hold.
struct ScreenLine {
    int row;
    std::string text;
};

}  // namespace mistero::testing
