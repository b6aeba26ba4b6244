// Shared set-up for the movement tests: a player placed in a room, the phase run on keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/screen_image.h"
#include "movement/movement_phase.h"
#include "support/game_fixture.h"
#include "support/scripted_platform.h"
#include "world/game_state.h"

namespace mistero::testing {

// The plan as it must stand at columns 43 to 80 of rows 12 to 24.
inline const std::vector<std::string> PlanGolden = {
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

// The plan region of the screen, one text per row.
inline std::vector<std::string> PlanOnScreen(const ScreenImage& screen) {
    std::vector<std::string> rows;
    for (int row = 12; row <= 24; ++row) rows.push_back(CellsText(screen, row, 43, 80));
    return rows;
}

// Two players in room 1 with empty hands, player 1 to play, every door closed.
struct MovementGame : GameFixture {
    MovementGame() {
        SetUpPlayers(2);
        EmptyRooms();
    }

    void Place(RoomId room, std::string_view carried) {
        State().Current().room = room;
        State().Current().carried = carried;
    }

    // Runs the phase on the queued keys; fails when it asked for a key the script lacks.
    void RunPhase() {
        bool ended = true;
        try {
            MovementPhase(game);
        } catch (const ScriptExhausted&) {
            ended = false;
        }
        ASSERT_TRUE(ended) << "the phase asked for a key the script lacks";
    }

    std::vector<Millis> SleepLengths() const {
        std::vector<Millis> lengths;
        for (const auto& [start, length] : platform.Sleeps()) lengths.push_back(length);
        return lengths;
    }
};

}  // namespace mistero::testing
