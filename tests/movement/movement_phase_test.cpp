// The movement phase's screen rows, colours and pauses, and its extended-key rules.
#include "movement/movement_phase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/platform.h"
#include "console/screen_image.h"
#include "movement/movement_fixture.h"
#include "support/game_fixture.h"
#include "world/game_state.h"

namespace mistero::testing {
namespace {

// One run of the phase from a given room and hand: what is typed, what then stands on the screen,
// where the player ends and how long the pauses were.
struct PhaseCase {
    std::string_view name;
    std::uint8_t player;
    RoomId room;
    std::string_view carried;
    // Answers in the order of the questions. In "SOn", S leaves the room, O goes west and n leaves
    // the door open; in "xSqE", x and q are passed over as no answer to their question.
    std::string_view keys;
    std::map<int, std::string> rows;  // rows 3..16, left of the plan; unlisted rows are empty
    RoomId roomAfter;
    // The full list of pauses in milliseconds, in order, so an extra or a missing one fails the
    // case.
    std::vector<Millis> pauses;
};

// Has to stay above the case table, which copies it while the globals of this file are initialised
// in order of definition.
const std::string Question = "  Vuoi lasciare questa stanza ? [S-N]";

// clang-format off
const PhaseCase PhaseCases[] = {
    {"stays", 2, 1, "", "n",
     {{3, "  Giocatore numero 2 ti trovi in L`ANTICAMERA"}, {5, Question},
      {7, "  Ok, non ti muovi."}},
     1, {1800}},
    {"plain move carrying a key", 1, 1, "DELLA PISCINA", "se",
     {{3, "  Giocatore numero 1 ti trovi in L`ANTICAMERA"}, {5, Question},
      {7, " Le direzioni possibili sono : N-E-O"}, {9, " Dove vuoi andare ?"},
      {12, "     Ora ti trovi in IL SALONE"}},
     14, {2000}},
    {"refused with another door's key", 1, 5, "DEL BAGNO", "so",
     {{3, "  Giocatore numero 1 ti trovi in IL CORRIDOIO"}, {5, Question},
      {7, " Le direzioni possibili sono : N-S-E-O"}, {9, " Dove vuoi andare ?"},
      {11, "    Il passaggio ti è precluso !"}, {13, "     Ora ti trovi in IL CORRIDOIO"}},
     5, {2000}},
    {"room key opens, left open", 1, 5, "DELLA PISCINA", "SOn",
     {{3, "  Giocatore numero 1 ti trovi in IL CORRIDOIO"}, {5, Question},
      {7, " Le direzioni possibili sono : N-S-E-O"}, {9, " Dove vuoi andare ?"},
      {12, "     La tua chiave apre la porta."}, {14, "     Vuoi chiuderla dietro di te [S-N]"},
      {16, "     Ora ti trovi in LA PISCINA"}},
     6, {2000}},
    {"magic key", 1, 14, "MAGICA", "sn",
     {{3, "  Giocatore numero 1 ti trovi in IL SALONE"}, {5, Question},
      {7, " Le direzioni possibili sono : N-S-E-O"}, {9, " Dove vuoi andare ?"},
      {12, "     La tua chiave apre la porta."}, {14, "     La porta rimane aperta."},
      {16, "     Ora ti trovi in LA SERRA"}},
     9, {1500, 2000}},
    {"direction without exit", 1, 2, "", "xSqE",
     {{3, "  Giocatore numero 1 ti trovi in LA SALA"}, {5, Question},
      {7, " Le direzioni possibili sono : N-S"}, {9, " Dove vuoi andare ?"},
      {12, "     Ora ti trovi in LA SALA"}},
     2, {2000}},
};
// clang-format on

int RowColor(int row) {
    // Colours of the written text only; the caller skips blank cells, so the default says nothing
    // about empty rows.
    if (row == 3) return color::LightGreen;
    if (row == 9) return color::White;
    return color::LightGrey;
}

// Rows 2 to 16 with their colours, the plan kept whole beside them, the room after and
// the pauses of the timeline.
TEST(MovementPhase, RowsColoursAndPauses) {
    for (const PhaseCase& pc : PhaseCases) {
        SCOPED_TRACE(pc.name);
        // A new game for each case, so that a door left open by one case is closed again for the
        // next.
        MovementGame t;
        // Chosen before Place, which writes the room and the hand into State().Current().
        t.State().currentPlayer = pc.player;
        t.Place(pc.room, pc.carried);
        t.platform.Type(pc.keys);
        t.RunPhase();
        const ScreenImage& screen = t.Screen();

        // Index 71 is column 72: the label fills columns 72 to 79, and the blank after it is
        // column 80.
        EXPECT_EQ(RowText(screen, 2).substr(71), "F1=Aiuto ");
        for (int col = 72; col <= 79; ++col) EXPECT_EQ(ColorAt(screen, col, 2), color::White);
        for (int row = 3; row <= 16; ++row) {
            // The plan starts at column 43 of row 12; the rows above it are whole.
            const int last = row < 12 ? ScreenColumns : 42;
            const auto expected = pc.rows.find(row);
            // A row missing from the case must be blank, so text left behind or written on the
            // wrong row fails too.
            EXPECT_EQ(CellsText(screen, row, 1, last),
                      expected == pc.rows.end() ? "" : expected->second)
                << "row " << row;
            for (int col = 1; col <= last; ++col) {
                if (screen.At(col, row).ch == ' ') continue;
                EXPECT_EQ(ColorAt(screen, col, row), RowColor(row)) << col << "," << row;
            }
        }
        EXPECT_EQ(PlanOnScreen(screen), PlanGolden);
        EXPECT_EQ(t.State().Current().room, pc.roomAfter);
        EXPECT_EQ(t.SleepLengths(), pc.pauses);
        // Together with RunPhase, which fails on a key too many, this fixes the exact number of
        // keys read.
        EXPECT_EQ(t.platform.KeysLeft(), 0u);
    }
}

struct ExtendedCase {
    std::string_view name;
    RoomId room;
    std::string_view carried;
    // On a PC keyboard the scan codes of End and Delete are 0x4F and 0x53, the same numbers as the
    // letters O and S. This is how End can answer west, and Delete south or yes, while F1 matches
    // no answer.
    std::vector<KeyPress> keys;
    bool helpShown;
    bool redrawn;  // the first question's screen drawn anew after the first key
    // The ESC that closed the help or the arrow stays here when the player then declines to move;
    // the cases that get as far as a direction end with 0.
    std::uint8_t lastKey;
    RoomId roomAfter;
    // State of doorOpen[1]. In the close question's case the key opens a door and Delete then
    // shuts it, so 0 is expected there as well.
    std::uint8_t door1After;
};

// clang-format off
const ExtendedCase ExtendedCases[] = {
    //                                                      help   redrawn lastKey      room door 1
    {"F1 at the first question shows the help, then asks again", 1, "",
     {Extended(key::F1), Char(key::Escape), Char('n')},     true,  true,  key::Escape, 1, 0},
    {"an arrow at the first question redraws without help", 1, "",
     {Extended(key::Up), Char('n')},                        false, true,  key::Up,     1, 0},
    {"at the direction question F1 is dropped and End is west", 1, "",
     {Char('s'), Extended(key::F1), Extended(key::End)},    false, false, 0,           5, 0},
    {"at the close question F1 and End are dropped and Del is yes", 5, "DELLA PISCINA",
     {Char('s'), Char('o'), Extended(key::F1), Extended(key::End), Extended(key::Delete)},
                                                            false, false, 0,           6, 0},
    {"Del as a direction is south", 2, "",
     {Char('S'), Extended(key::Delete)},                    false, false, 0,           1, 0},
};
// clang-format on

TEST(MovementPhase, ExtendedKeysAtEachQuestion) {
    for (const ExtendedCase& ec : ExtendedCases) {
        SCOPED_TRACE(ec.name);
        MovementGame t;
        t.Place(ec.room, ec.carried);
        for (KeyPress k : ec.keys) t.platform.Key(k);
        // At the first key read, scribble on a row the phase never writes: only a redraw
        // of the whole screen wipes it.
        int reads = 0;
        t.platform.onKeyRead = [&] {
            // Only the first read scribbles; doing it again after a redraw would put back the text
            // whose absence is tested.
            if (reads++ > 0) return;
            Console& c = t.game.console;
            // The phase goes on writing from the cursor, so its place is kept and restored around
            // the scribble. Row 20 is written from column 1 to 8, clear of the plan that starts at
            // column 43.
            const int col = c.CursorColumn(), row = c.CursorRow();
            c.MoveCursor(1, 20);
            c.WriteText("scribble");
            c.MoveCursor(col, row);
        };
        t.RunPhase();

        int panelSteps = 0;
        // The help panel pauses 34 ms at each of its 38 steps, a length that the phase's own
        // pauses do not have, so counting them tells whether the help was shown.
        for (Millis length : t.SleepLengths()) panelSteps += length == 34 ? 1 : 0;
        EXPECT_EQ(panelSteps, ec.helpShown ? 38 : 0);
        EXPECT_EQ(CellsText(t.Screen(), 20, 1, 42), ec.redrawn ? "" : "scribble");
        EXPECT_EQ(RowTrimmed(t.Screen(), 5), Question);
        // Column 3 holds the first letter of the question, after two blanks. Its background must
        // be black, also after the help has filled the screen with light grey.
        EXPECT_EQ(BackgroundAt(t.Screen(), 3, 5), 0);
        EXPECT_EQ(t.State().lastKey, ec.lastKey);
        EXPECT_EQ(t.State().Current().room, ec.roomAfter);
        EXPECT_EQ(t.State().doorOpen[1], ec.door1After);
        // Dropped keys count as read, so they must be gone from the queue too.
        EXPECT_EQ(t.platform.KeysLeft(), 0u);
    }
}

}  // namespace
}  // namespace mistero::testing
