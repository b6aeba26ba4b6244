// Option 7: the four questions of the accusation, the police verdict, the exclusion of a
// false accuser and the two ends of the game.
#include "accusation/accusation.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "accusation/verdict_tunes.h"
#include "console/tune.h"
#include "ui/key_wait.h"
#include "ui/page_frame.h"

namespace mistero {
namespace {

using EntryName = std::string_view (*)(const GameState&, int);

// One question of the accusation: its heading, its numbered list and its prompt.
struct Question {
    std::string_view heading;
    int entries;
    EntryName entry;
    std::string_view prompt;
};

constexpr std::string_view CharacterEntry(const GameState& s, int i) {
    return s.nameTable[i];
}
constexpr std::string_view RoomEntry(const GameState& s, int i) {
    return s.rooms[i].name;
}
constexpr std::string_view WeaponEntry(const GameState& s, int i) {
    return s.nameTable[CharacterCount + i];
}

// In the order they are asked: victim, room, weapon, murderer.
constexpr std::array<Question, 4> Questions = {{
    {"    LA VITTIMA ...", CharacterCount, CharacterEntry,
     "  Digita il numero della vittima : [1..10] : "},
    {"    LA STANZA DEL DELITTO ...", RoomCount, RoomEntry,
     "  Digita il numero della stanza : [1..14] : "},
    {"    L` ARMA DEL DELITTO ...", WeaponCount, WeaponEntry,
     "  Digita il numero dell`arma : [1..12] : "},
    {"    L` ASSASSINO ...", CharacterCount, CharacterEntry,
     "  Digita il numero dell` assassino : [1..10] : "},
}};

// Draws the question's screen and reads its answer behind the prompt.
std::int64_t Ask(Game& game, const Question& q) {
    Console& c = game.console;
    OpenOptionPage(c, 28, "- Accusi l`assassino -");
    c.SetTextColor(color::White);
    c.NewLine();
    c.NewLine();
    c.WriteText(q.heading);
    c.NewLine();
    for (int i = 1; i <= q.entries; ++i) {
        c.NewLine();
        c.SetTextColor(color::LightRed);
        c.WriteBlanks(13);
        c.WriteNumber(i);
        c.WriteText("■ ");
        c.SetTextColor(color::LightGrey);
        c.WriteText(q.entry(game.state, i));
    }
    c.NewLine();
    c.NewLine();
    c.SetTextColor(color::LightGrey);
    c.WriteText(q.prompt);
    // A line that is not a whole number is read again; a number too large for the type
    // saturates and so matches nothing.
    return c.ReadNumber();
}

// Ends the verdict line and writes one more line below an empty one.
void SkipToLineAfterNext(Console& c) {
    c.NewLine();
    c.NewLine();
    c.NewLine();
}

bool AnyoneStillInGame(const GameState& s) {
    for (int p = 1; p <= s.playerCount; ++p) {
        if (s.players[p].inGame != 0) return true;
    }
    return false;
}

}  // namespace

void AccuseMurderer(Game& game) {
    ShowCursor(game, true);
    const std::int64_t victim = Ask(game, Questions[0]);
    const std::int64_t room = Ask(game, Questions[1]);
    const std::int64_t weapon = Ask(game, Questions[2]);
    const std::int64_t murderer = Ask(game, Questions[3]);

    const Solution& sol = game.state.solution;
    const bool right = murderer == sol.murderer && room == sol.room && weapon == sol.weapon &&
                       victim == sol.victim;
    ShowCursor(game, false);
    PoliceVerdict(game, right);
}

void PoliceVerdict(Game& game, bool right) {
    Console& c = game.console;
    GameState& s = game.state;
    c.ClearScreen();
    c.NewLine();
    c.NewLine();
    c.SetTextColor(color::LightGreen);
    c.WriteBlanks(15);
    c.WriteText("La polizia sta arrivando per operare un arresto ...");

    c.DelayMs(ArrestLeadInMs);
    for (int i = 0; i < SirenRepeats; ++i) PlayTune(c, SirenCall);
    c.DelayMs(VerdictPauseMs);

    SkipToLineAfterNext(c);
    if (right) {
        c.RemoveKeptGame();  // a game ended by its verdict leaves no copy
        c.WriteBlanks(17);
        c.WriteText("Perfetto. Il giocatore ");
        c.WriteNumber(s.currentPlayer);
        c.WriteText(" ha risolto il caso !");
        ShowSolution(game);
        PlayVictoryTune(game);
        c.EndProgram(0);
    }

    c.WriteBlanks(7);
    c.WriteText("Peccato è un falso arresto. Il giocatore ");
    c.WriteNumber(s.currentPlayer);
    c.WriteText(" è escluso dal gioco !");
    PlayFalseArrestTune(game);

    // Out of the game and out of the villa: nobody can meet or rob him, and what he
    // carries is out of play.
    s.Current().inGame = 0;
    s.Current().room = 0;

    if (!AnyoneStillInGame(s)) {
        c.RemoveKeptGame();
        SkipToLineAfterNext(c);
        c.WriteBlanks(6);
        c.WriteText("Nessun giocatore ha risolto il caso.");
        ShowSolution(game);
        c.EndProgram(0);
    }
    KeyPrompt(game);
}

void ShowSolution(Game& game) {
    Console& c = game.console;
    const GameState& s = game.state;
    const Solution& sol = s.solution;
    c.NewLine();
    c.NewLine();
    c.SetTextColor(color::White);
    c.WriteText("  La soluzione esatta :");
    c.SetTextColor(color::LightGrey);
    c.NewLine();
    const std::array<std::pair<std::string_view, std::string_view>, 4> lines = {{
        {"VITTIMA   : ", s.nameTable[sol.victim]},
        {"ASSASSINO : ", s.nameTable[sol.murderer]},
        {"STANZA    : ", s.rooms[sol.room].name},
        {"ARMA      : ", s.nameTable[CharacterCount + sol.weapon]},
    }};
    for (const auto& [label, name] : lines) {
        c.NewLine();
        c.WriteBlanks(22);
        c.WriteText(label);
        c.WriteText(name);
    }
}

void PlayFalseArrestTune(Game& game) {
    PlayTune(game.console, FalseArrestTune);
}

void PlayVictoryTune(Game& game) {
    PlayTune(game.console, VictoryTune);
}

}  // namespace mistero
