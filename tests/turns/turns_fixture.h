// Shared helpers for the turn-cycle tests: tune comparison and a look at the screen
// at every pause.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "world/catalogues.h"

namespace mistero::testing {

// Columns from..to of a row as UTF-8 text, trailing blanks removed.
inline std::string ColumnsText(const ScreenImage& screen, int row, int from, int to) {
    std::string out;
    for (int col = from; col <= to; ++col) AppendUtf8(out, Cp437ToUnicode(screen.At(col, row).ch));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Steps as (hz, ms) pairs, which print readably when a comparison fails.
inline std::vector<std::pair<int, int>> Pairs(std::span<const ToneStep> steps) {
    std::vector<std::pair<int, int>> out;
    for (const ToneStep& s : steps) out.emplace_back(s.hz, s.ms);
    return out;
}

// A scripted platform that calls a hook at every pause, before the clock moves on:
// the only moment a screen that is cleared right after its signal can be seen.
struct PeekingPlatform : ScriptedPlatform {
    std::function<void(Millis now)> onSleep;
    void SleepUntil(Millis deadline) override {
        if (onSleep) onSleep(Now());
        ScriptedPlatform::SleepUntil(deadline);
    }
};

// A game on the peeking platform, catalogues filled, one player with code "AB".
struct PeekingGame {
    PeekingGame() {
        InitCatalogues(game.state);
        game.state.playerCount = 1;
        game.state.currentPlayer = 1;
        game.state.players[1].code = "AB";
        game.state.players[1].inGame = 1;
        game.state.players[1].room = StartRoomId;
    }
    PeekingPlatform platform;
    Game game{platform};
    const ScreenImage& Screen() const { return game.console.Image(); }
};

}  // namespace mistero::testing
