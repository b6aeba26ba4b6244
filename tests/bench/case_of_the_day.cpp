// Prints the case that the game deals at a given time of day (hundredths of a second
// since midnight), as the four numbers of a right accusation: victim, room, weapon,
// murderer. The benchmark freezes the clock and uses this to win a game. With "--whole"
// it prints the whole case instead, every room's contents and the doors as well.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/dealt_case.h"
#include "support/scripted_platform.h"
#include "world/catalogues.h"
#include "world/deal.h"
#include "world/game.h"
#include "world/game_state.h"

int main(int argc, char** argv) {
    const bool whole = argc == 3 && std::string_view(argv[2]) == "--whole";
    if (argc != 2 && !whole) {
        std::fprintf(stderr, "usage: %s hundredths-since-midnight [--whole]\n", argv[0]);
        return 2;
    }
    mistero::testing::ScriptedPlatform platform;
    platform.SetHundredthsSinceMidnight(std::strtoll(argv[1], nullptr, 10));
    mistero::Game game(platform);
    mistero::InitCatalogues(game.state);
    mistero::DealScenario(game);
    if (whole) {
        std::fputs(mistero::testing::DealtCaseText(game.state).c_str(), stdout);
        return 0;
    }
    const mistero::Solution& s = game.state.solution;
    std::printf("%d %d %d %d\n", s.victim, s.room, s.weapon, s.murderer);
    return 0;
}
