// Prints the case that the game deals at a given time of day (hundredths of a second
// since midnight), as the four numbers of a right accusation: victim, room, weapon,
// murderer. The benchmark freezes the clock and uses this to win a game.
#include <cstdio>
#include <cstdlib>

#include "support/scripted_platform.h"
#include "world/catalogues.h"
#include "world/deal.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s hundredths-since-midnight\n", argv[0]);
        return 2;
    }
    mistero::testing::ScriptedPlatform platform;
    platform.SetHundredthsSinceMidnight(std::strtoll(argv[1], nullptr, 10));
    mistero::Game game(platform);
    mistero::InitCatalogues(game.state);
    mistero::DealScenario(game);
    const mistero::Solution& s = game.state.solution;
    std::printf("%d %d %d %d\n", s.victim, s.room, s.weapon, s.murderer);
    return 0;
}
