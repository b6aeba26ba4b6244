// Start-up and the endless cycle of turns.
#include "turns/main_program.h"

#include "movement/movement_phase.h"
#include "turns/banner.h"
#include "turns/codes.h"
#include "turns/title_screen.h"
#include "turns/turn_screen.h"
#include "ui/key_wait.h"
#include "world/catalogues.h"
#include "world/deal.h"

namespace mistero {

void PlayGame(Game& game) {
    ShowCursor(game, false);
    game.console.SetBackgroundColor(color::Black);
    TitleScreen(game);
    InitCatalogues(game.state);
    DealScenario(game);
    RegisterCodes(game);
    GameState& s = game.state;
    // The game ends only inside the accusation, which ends the program.
    for (;;) {
        for (int p = 1; p <= s.playerCount; ++p) {
            s.currentPlayer = static_cast<std::uint8_t>(p);
            if (s.Current().inGame != 0) PlayTurn(game);
        }
    }
}

void PlayTurn(Game& game) {
    CheckPlayerCode(game);
    MovementPhase(game);
    TurnScreen(game);
    EndOfTurnBanner(game);
}

}  // namespace mistero
