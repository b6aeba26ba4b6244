// Registering each player's secret code and checking it at the start of a turn.
#include "turns/codes.h"

#include <array>
#include <cstdint>

#include "console/key_hint.h"
#include "console/keys.h"
#include "console/tune.h"
#include "ui/page_frame.h"

namespace mistero {
namespace {

constexpr std::array<std::string_view, 5> RegistrationText = {
    "    Ora i giocatori devono inserire il loro codice di accesso grazie al",
    "  quale solo loro possono giocare nel proprio turno di investigazione.",
    "    Il codice è formato da 2 caratteri alfanumerici a piacere (sono esclusi",
    "  i tasti Shift, Tab, Cancella, Ctrl, Alt, F1..F10) che devono essere inse-",
    "  riti senza far vedere agli avversari i tasti premuti.",
};

// Sounded after a wrong code.
constexpr std::array<ToneStep, 2> WrongCodeSignal = {{{500, 230}, {300, 230}}};

// A code is made of the printable characters "!" to "~", after upper-casing.
bool IsCodeCharacter(std::uint8_t k) {
    return k >= '!' && k <= '~';
}

void ShowRegistrationPage(Game& game) {
    Console& c = game.console;
    OpenOptionPage(game.console, 27, "INSERIMENTO CODICI SEGRETI");
    c.NewLine();
    for (std::string_view line : RegistrationText) WriteLine(c, 0, line);
    c.NewLine();
    c.SetTextColor(color::LightGreen);
    c.WriteText("    Prego giocatore numero ");
    c.WriteNumber(game.state.currentPlayer);
    c.WriteText(" inserisci il tuo CODICE SEGRETO !");
    c.NewLine();
}

}  // namespace

void RegisterCodes(Game& game, bool inGameOnly) {
    GameState& s = game.state;
    for (Player& player : s.players) player.code.Clear();
    for (int p = 1; p <= s.playerCount; ++p) {
        if (inGameOnly && s.players[p].inGame == 0) continue;
        s.currentPlayer = static_cast<std::uint8_t>(p);
        ShowRegistrationPage(game);
        Player& player = s.Current();
        game.console.ExpectKeys({KeyHint::Kind::Secret, "", false});
        while (player.code.Length() < 2) {
            const std::uint8_t k = UpperCase(game.console.GetKey());
            if (k == key::ExtendedPrefix) {
                game.console.GetKey();  // the whole extended key is refused
            } else if (IsCodeCharacter(k)) {
                player.code.Append(static_cast<char>(k));
            }
        }
    }
}

void CheckPlayerCode(Game& game) {
    Console& c = game.console;
    GameState& s = game.state;
    for (;;) {
        c.ClearScreen();
        c.NewLine();
        c.NewLine();
        c.NewLine();
        // No colour of its own: the prompt takes whatever the screen before left set.
        c.WriteText(" Giocatore numero ");
        c.WriteNumber(s.currentPlayer);
        c.WriteText(" inserisci il tuo codice segreto.");
        c.NewLine();

        // Every key value counts, the 0 of an extended key included.
        c.ExpectKeys({KeyHint::Kind::Secret, "", false});
        std::array<char, 2> typed{};
        for (char& ch : typed) ch = static_cast<char>(UpperCase(c.GetKey()));
        if (s.Current().code == std::string_view(typed.data(), typed.size())) return;
        // A stray key typed or held with the code would put every later try a key out of
        // step, refused for ever: the keys waiting now go. Those typed from here on, while the
        // refusal shows and sounds, are the next try's.
        c.DropWaitingKeys();

        c.NewLine();
        c.SetTextColor(color::White);
        c.WriteBlanks(24);
        c.WriteText("CODICE ERRATO RIPETERE");
        c.NewLine();
        c.DelayMs(500);
        c.SetTextColor(color::LightGrey);
        PlayTune(c, WrongCodeSignal);
    }
}

}  // namespace mistero
