// Start-up and the endless cycle of turns.
#include "turns/main_program.h"

#include <cstdint>
#include <optional>

#include "movement/movement_phase.h"
#include "turns/banner.h"
#include "turns/codes.h"
#include "turns/interrupted_game.h"
#include "turns/title_screen.h"
#include "turns/turn_screen.h"
#include "ui/key_wait.h"
#include "world/catalogues.h"
#include "world/deal.h"

namespace mistero {

void PlayGame(Game& game) {
    ShowCursor(game, false);
    game.console.SetBackgroundColor(color::Black);
    GameState& s = game.state;
    std::uint32_t turn = 1;
    int first = 1;
    if (std::optional<KeptGame> kept = OfferInterruptedGame(game)) {
        // The kept turn starts again from its beginning, once every player has a new code.
        s = kept->state;
        game.console.RestoreRandom(kept->random);
        turn = kept->turn;
        first = s.currentPlayer;
        RegisterCodes(game, true);
    } else {
        TitleScreen(game);
        InitCatalogues(game.state);
        DealScenario(game);
        RegisterCodes(game);
    }
    // The game ends only inside the accusation, which ends the program.
    for (;;) {
        for (int p = first; p <= s.playerCount; ++p) {
            s.currentPlayer = static_cast<std::uint8_t>(p);
            if (s.Current().inGame == 0) continue;
            KeepGame(game, turn++);
            PlayTurn(game);
        }
        first = 1;
    }
}

void PlayTurn(Game& game) {
    CheckPlayerCode(game);
    MovementPhase(game);
    TurnScreen(game);
    EndOfTurnBanner(game);
}

}  // namespace mistero
