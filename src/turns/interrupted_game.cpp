// The copy of an interrupted game and the offer to take it up.
#include "turns/interrupted_game.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "console/key_hint.h"
#include "console/keys.h"
#include "ui/page_frame.h"

namespace mistero {
namespace {

// "il 25/12/2026 alle 19:30" from YYYYMMDDhhmm, or nothing when the moment makes no sense.
std::optional<std::string> KeptMoment(std::int64_t at) {
    // Each division drops the digits to the right and % 100 keeps two of those left: 202612251930
    // gives minute 30, hour 19, day 25, month 12 and year 2026.
    const std::int64_t minute = at % 100, hour = at / 100 % 100, day = at / 10000 % 100,
                       month = at / 1000000 % 100, year = at / 100000000;
    // Hour and minute need no lower bound: a negative moment already fails the test on the year. A
    // moment of 0 fails it too.
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59) {
        return std::nullopt;
    }
    // The text takes 24 characters and its terminator, so 32 bytes hold it.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "il %02d/%02d/%04d alle %02d:%02d",
                  static_cast<int>(day), static_cast<int>(month), static_cast<int>(year),
                  static_cast<int>(hour), static_cast<int>(minute));
    return std::string(text.data());
}

void DrawOffer(Console& c, const KeptGame& kept) {
    const GameState& s = kept.state;
    OpenOptionPage(c, 29, "- PARTITA INTERROTTA -");
    c.NewLine();
    c.NewLine();
    c.WriteText("  C`è una partita interrotta: ");
    c.WriteNumber(s.playerCount);
    c.WriteText(s.playerCount == 1 ? " giocatore, turno " : " giocatori, turno ");
    c.WriteNumber(kept.turn);
    c.WriteText(", giocatore numero ");
    c.WriteNumber(s.currentPlayer);
    c.WriteText(".");
    c.NewLine();
    // A moment that makes no sense costs only this line; the game is offered all the same.
    if (const auto moment = KeptMoment(kept.keptAt)) {
        c.NewLine();
        c.WriteText("  Salvata " + *moment + ".");
        c.NewLine();
    }
    c.NewLine();
    WriteLine(c, 2, "Se la riprendi, ogni giocatore inserisce un nuovo codice segreto e il");
    WriteLine(c, 2, "turno ricomincia dal suo inizio, con il controllo del codice.");
    c.NewLine();
    c.SetTextColor(color::White);
    c.WriteText("  La riprendi ? [S-N] ");
    c.SetTextColor(color::LightGrey);
}

// S or N in either case; every other key is dropped, an extended key whole.
char ReadYesOrNo(Console& c) {
    c.ExpectKeys({KeyHint::Kind::Choice, "SN", false});
    for (;;) {
        const std::uint8_t k = UpperCase(c.GetKey());
        // An extended key comes as two reads. Its second byte must go here, or a scan code could
        // pass for an answer: Delete's is 83, the value of 'S'.
        if (k == key::ExtendedPrefix) {
            c.GetKey();
        } else if (k == 'S' || k == 'N') {
            return static_cast<char>(k);
        }
    }
}

}  // namespace

// PlayGame sets currentPlayer before this call, and must: a game taken up again reads from the
// kept state whose turn comes first. The random state goes with it, so that the turn starts again
// from the same point of the generator.
void KeepGame(Game& game, std::uint32_t turn) {
    // The bytes never hold a code: the encoder leaves them out.
    game.console.StoreKeptGame(EncodeKeptGame(
        {game.state, turn, game.console.RandomState(), game.console.LocalDateTime()}));
}

// Leaves game.state alone: the caller copies the kept state in, restores the generator and
// registers new codes. An empty result sends PlayGame to the title screen and a new deal.
std::optional<KeptGame> OfferInterruptedGame(Game& game) {
    Console& c = game.console;
    const std::optional<std::vector<std::uint8_t>> bytes = c.FetchKeptGame();
    if (!bytes) return std::nullopt;
    std::optional<KeptGame> kept = DecodeKeptGame(*bytes);
    // Tested before the page is drawn, since DrawOffer reads the decoded state.
    if (!kept) {
        c.SetAsideKeptGame(Platform::Aside::Bad);
        return std::nullopt;
    }
    DrawOffer(c, *kept);
    // On yes the copy is not set aside here; PlayGame stores the next one when the turn starts
    // again.
    if (ReadYesOrNo(c) == 'S') return kept;
    c.SetAsideKeptGame(Platform::Aside::Previous);
    return std::nullopt;
}

}  // namespace mistero
