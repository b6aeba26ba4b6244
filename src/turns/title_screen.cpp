// The title screen: block letters, the title tune, the player count and the credits marquee.
#include "turns/title_screen.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "console/key_hint.h"
#include "ui/text_box.h"

namespace mistero {
namespace {

struct TitleRow {
    int blanks;
    std::string_view text;
};

// Rows 4 to 8: the block M, the rest of "ISTERO A", the block V and "ILLA".
// clang-format off
constexpr std::array<TitleRow, 5> FirstTitleLine = {{
    {8, "███████ ███████                     ████ ████"},
    {8, "███████ ███████                      ███ ███"},
    {8, "███████████████                       █████"},
    {8, "████ █████ ████                        ███"},
    {8, "████ █████ ████  I S T E R O     A      █   I L L A"},
}};

// Rows 11 to 15: the block A of the villa's name, the rest of the name and the edition.
constexpr std::array<TitleRow, 5> SecondTitleLine = {{
    {15, "███████████████"},
    {15, "███████ ███████"},
    {15, "███████████████"},
    {15, "███████ ███████"},
    {15, "███████ ███████  R C E N T I              PC IBM VERSION 2.0"},
}};
// clang-format on

constexpr int MarqueeColumn = 6;
constexpr int MarqueeRow = 23;
constexpr int MarqueeWidth = 65;
constexpr int MarqueeStepMs = 110;
constexpr int PauseAfterTuneMs = 2200;

void WriteTitleRows(Console& c, std::span<const TitleRow> rows) {
    for (const TitleRow& row : rows) WriteLine(c, row.blanks, row.text);
}

}  // namespace

const std::string_view CreditLine =
    "    MISTERO_A_VILLA_ARCENTI_PER_PC_IBM_VERSIONE_2.0"
    "___gioco_scritto_dalla_squadra_di_Villa_Arcenti"
    "___musica_della_banda_del_borgo"
    "___grazie_alla_prima_edizione";

void PlayTitleTune(Game& game) {
    PlayTune(game.console, TitleTune);
}

void ScrollCredits(Game& game, Marquee& marquee) {
    Console& c = game.console;
    const std::string_view text = marquee.creditText;
    const int length = static_cast<int>(text.size());
    ++marquee.creditOffset;
    c.DelayMs(MarqueeStepMs);
    c.MoveCursor(MarqueeColumn, MarqueeRow);
    c.SetTextColor(color::Yellow);
    // creditOffset counts from 1; at L + 1 nothing of the tail is left to show.
    const int from = marquee.creditOffset - 1;
    if (from < length) {
        c.WriteText(text.substr(static_cast<std::size_t>(from),
                                static_cast<std::size_t>(std::min(MarqueeWidth, length - from))));
    }
    if (length - marquee.creditOffset < MarqueeWidth) {
        // The text goes on with its own start, with no gap.
        c.WriteText(text.substr(0, static_cast<std::size_t>(marquee.wrapLength - 1)));
        ++marquee.wrapLength;
    }
    if (marquee.creditOffset == length + 1) {
        marquee.creditOffset = 0;
        marquee.wrapLength = 1;
    }
}

void TitleScreen(Game& game) {
    Console& c = game.console;
    Marquee marquee;
    std::uint8_t key = 0;

    c.ClearScreen();
    c.SetTextColor(color::LightGrey);
    c.MoveCursor(1, 4);
    WriteTitleRows(c, FirstTitleLine);
    c.NewLine();
    c.NewLine();
    WriteTitleRows(c, SecondTitleLine);
    c.NewLine();
    c.NewLine();
    c.NewLine();

    // Keys typed during the tune and the pause wait for the marquee loop: the count.
    c.ExpectKeys({KeyHint::Kind::Choice, "123456", false});
    PlayTitleTune(game);
    c.DelayMs(PauseAfterTuneMs);

    c.SetTextColor(color::LightRed);
    c.WriteBlanks(26);
    c.WriteText("Quanti giocatori [1-6] ");
    c.SetTextColor(color::LightGrey);
    DrawBox(c, 5, 22, 66, SingleLineBox);

    marquee.creditText = CreditLine;
    // Every key value counts, so an extended key's scan code is tested like a character.
    do {
        ScrollCredits(game, marquee);
        if (c.KeyWaiting()) key = c.GetKey();
    } while (key < '1' || key > '6');

    GameState& s = game.state;
    s.playerCount = static_cast<std::uint8_t>(key - '0');
    for (int p = 1; p <= s.playerCount; ++p) {
        s.players[p].carried.Clear();
        s.players[p].room = StartRoomId;
    }
}

}  // namespace mistero
