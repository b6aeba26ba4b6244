// The help: the growing panel step by step, the pages, ESC and the colours.
#include "help/help_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/platform.h"
#include "console/screen_image.h"
#include "support/game_fixture.h"
#include "support/scripted_platform.h"
#include "world/game.h"

namespace mistero::testing {
namespace {

// Keeps every screen the console hands over: the panel is presented before each pause.
struct RecordingPlatform : ScriptedPlatform {
    // Passes the screen to the scripted platform first, then stores a copy, so that each shot
    // keeps its own picture while later steps draw on.
    void Present(const ScreenImage& screen) override {
        ScriptedPlatform::Present(screen);
        shots.push_back(screen);
    }
    // In order of presentation from index 0, so the panel's step a is found at shots[a - 1].
    std::vector<ScreenImage> shots;
};

// Bounds in screen cells counted from 1, both ends included: (39,12)-(41,13) is three columns by
// two rows.
struct Rect {
    int left, top, right, bottom;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Lets a failed comparison print the corners as numbers.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// The smallest rectangle holding every light grey cell, or nothing when a cell inside it
// is not grey.
std::optional<Rect> GreyArea(const ScreenImage& screen) {
    // Starts inside out, beyond the last column and row, so that the first grey cell sets all four
    // bounds. A screen without a grey cell gives this rectangle back rather than nullopt, because
    // the second pass then has no rows to visit.
    Rect r{81, 26, 0, 0};
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int col = 1; col <= ScreenColumns; ++col) {
            if (BackgroundAt(screen, col, row) != color::LightGrey) continue;
            r = {std::min(r.left, col), std::min(r.top, row), std::max(r.right, col),
                 std::max(r.bottom, row)};
        }
    }
    // The first pass finds only the outer bounds and would accept a panel with a hole or a ragged
    // edge; this pass turns such a panel into nullopt, which equals no expected rectangle.
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col) {
            if (BackgroundAt(screen, col, row) != color::LightGrey) return std::nullopt;
        }
    }
    return r;
}

TEST(HelpPanel, GrowsThroughTheStepsInAboutASecondAndAHalf) {
    RecordingPlatform platform;
    Game game(platform);
    // The panel grows without reading a key; this one ends the help at page 1.
    platform.Key(Char(key::Escape));
    ShowHelp(game);

    // Stops the test here when shots are lacking, since the checks below index up to shots[37].
    ASSERT_GE(platform.shots.size(), 39u);  // 38 steps, then page 1
    struct Step {
        int a;
        Rect rect;
    };
    // Samples of the growth, from a panel of three by two cells at step 1 to the full 80 by 25 at
    // step 38. The sides do not move evenly: between steps 1 and 2 the left edge goes from 39 to
    // 37 and the right from 41 to 42, while the rows stay.
    const Step steps[] = {{1, {39, 12, 41, 13}}, {2, {37, 12, 42, 13}}, {3, {36, 11, 43, 13}},
                          {4, {35, 11, 44, 14}}, {16, {23, 7, 56, 18}}, {20, {19, 6, 60, 19}},
                          {32, {7, 2, 72, 23}},  {35, {4, 1, 75, 23}},  {37, {2, 1, 77, 24}},
                          {38, {1, 1, 80, 25}}};
    for (const Step& s : steps) {
        EXPECT_EQ(GreyArea(platform.shots[static_cast<std::size_t>(s.a - 1)]), s.rect)
            << "step " << s.a;
    }
    // Covers the steps that the table leaves out, by comparing step a with step a + 1 up to the
    // pair 37 and 38. A side may stand still but not move inwards.
    for (std::size_t a = 1; a < 38; ++a) {
        const auto was = GreyArea(platform.shots[a - 1]);
        const auto now = GreyArea(platform.shots[a]);
        // Both must hold a rectangle before they are dereferenced below; a panel that is not solid
        // grey stops the test.
        ASSERT_TRUE(was && now) << "step " << a;
        EXPECT_TRUE(now->left <= was->left && now->top <= was->top && now->right >= was->right &&
                    now->bottom >= was->bottom)
            << "step " << a + 1 << " shrinks";
    }

    // One pause for each step and none for page 1, which waits for a key instead.
    ASSERT_EQ(platform.Sleeps().size(), 38u);
    Millis total = 0;
    for (const auto& [start, length] : platform.Sleeps()) {
        // Each pause begins where the one before it ended, the first at 0, so drawing adds no time
        // of its own: 38 pauses of 34 ms make 1292 ms.
        EXPECT_EQ(start, total);
        EXPECT_EQ(length, 34);
        total += length;
    }
    EXPECT_EQ(total, 1292);
}

// Which page stands on the screen, told by its fourth row.
int PageOnScreen(const ScreenImage& screen) {
    // Compares only the start of the row, so the rest of the line may change freely. A row that
    // fits no page gives 0, which no case expects.
    const std::string row = RowTrimmed(screen, 4);
    if (row.starts_with("    Benvenuto")) return 1;
    if (row.starts_with("    Inoltre")) return 2;
    if (row.starts_with("  puo` aprire")) return 3;
    if (row.starts_with("    Questa e` la lista")) return 4;
    return 0;
}

struct EndCase {
    std::string_view name;
    std::vector<KeyPress> keys;
    // One entry for each read, so its length also fixes how many keys the help takes.
    std::vector<int> pages;  // the page on screen at each key read
    // For an extended key this is the key's own code, such as key::F1, and not a zero.
    std::uint8_t lastKey;
};

const EndCase EndCases[] = {
    {"ESC on page 1", {Char(key::Escape)}, {1}, key::Escape},
    {"ESC on page 2", {Char('a'), Char(key::Escape)}, {1, 2}, key::Escape},
    {"ESC on page 3", {Char('a'), Char('b'), Char(key::Escape)}, {1, 2, 3}, key::Escape},
    {"ESC on page 4 is any key",
     {Char('a'), Char('b'), Char('c'), Char(key::Escape)},
     {1, 2, 3, 4},
     key::Escape},
    {"any key ends page 4", {Char('a'), Char('b'), Char('c'), Char('d')}, {1, 2, 3, 4}, 'd'},
    {"an extended key turns one page",
     {Extended(key::Up), Extended(key::F1), Extended(key::Down), Extended(key::F1)},
     {1, 2, 3, 4},
     key::F1},
};

// Each page black on light grey with the title on row 1; where the help ends; and no key
// value left behind for the caller.
TEST(HelpPages, EndOnEscOrAfterPageFour) {
    for (const EndCase& ec : EndCases) {
        SCOPED_TRACE(ec.name);
        GameFixture f;
        for (KeyPress k : ec.keys) f.platform.Key(k);
        // A marker behind the keys of the case: the help must leave it in the queue, and the last
        // check reads it back.
        f.platform.Key(Char('z'));
        std::vector<int> pages;
        // Runs while the help is reading a key, when the page is complete and still on screen. A
        // failed ASSERT in here leaves only the lambda, so the help itself runs on.
        f.platform.onKeyRead = [&] {
            const ScreenImage& screen = f.Screen();
            pages.push_back(PageOnScreen(screen));
            // The title is 21 spaces and 31 characters, which makes the 52 compared.
            EXPECT_EQ(RowText(screen, 1).substr(0, 52),
                      std::string(21, ' ') + "- OPZIONE D` AIUTO (Tasto F1) -");
            for (int row = 1; row <= ScreenRows; ++row) {
                for (int col = 1; col <= ScreenColumns; ++col) {
                    ASSERT_EQ(BackgroundAt(screen, col, row), color::LightGrey)
                        << col << "," << row;
                    // A blank shows no text colour, so only its background counts.
                    if (screen.At(col, row).ch != ' ') {
                        ASSERT_EQ(ColorAt(screen, col, row), color::Black) << col << "," << row;
                    }
                }
            }
        };
        ShowHelp(f.game);
        // The read of the marker below is not a help page and must not add to pages.
        f.platform.onKeyRead = nullptr;

        EXPECT_EQ(pages, ec.pages);
        EXPECT_EQ(f.State().lastKey, ec.lastKey);
        // Text and background are both left black, so a caller has to set its colours before it
        // writes anything readable.
        EXPECT_EQ(f.game.console.BackgroundColor(), color::Black);
        EXPECT_EQ(f.game.console.TextColor(), color::Black);
        EXPECT_EQ(f.game.console.GetKey(), 'z');
    }
}

TEST(HelpPages, FirstPage) {
    GameFixture f;
    // ESC ends the help without clearing the screen, so page 1 can still be read after ShowHelp
    // returns.
    f.platform.Key(Char(key::Escape));
    ShowHelp(f.game);
    EXPECT_EQ(ScreenText(f.Screen()),
              "                     - OPZIONE D` AIUTO (Tasto F1) -\n"
              "\n"
              "\n"
              "    Benvenuto a Villa Arcenti. Qui e` stato commesso un grave crimine,\n"
              "  e` stata uccisa una persona. A te il compito di scoprire l` assassino.\n"
              "    I personaggi che vivono attualmente in questa casa misteriosa sono 10\n"
              "  ma l` assassino, colto di sorpresa dal tuo arrivo, e` fuggito portandosi\n"
              "  con se anche l` arma del delitto.\n"
              "\n"
              "    Per scoprire il colpevole quindi devi agire in modo indiretto. Devi\n"
              "  cercare tutti i personaggi nelle varie stanze e ragionare per eliminazione.\n"
              "    Il personaggio che non e` piu` nella casa e` proprio l` assassino !\n"
              "    Nello stesso modo, troverai nel tuo cammino, numerose armi e oggetti\n"
              "  che dovranno essere eliminati dalla tua lista delle possibili armi usate\n"
              "  dal macabro assassino. Le armi che puoi trovare sono 12 e sono distribuite\n"
              "  in tutta la casa.\n"
              "\n"
              "    Ma la cosa non e` cosi` semplice. Sia le armi che le persone possono essere\n"
              "  nascoste in qualche rifugio segreto, in qualche doppio fondo o in un cassetto\n"
              "  interno. Per frugare quindi in una stanza devi cercare anche piu` volte\n"
              "  (con l` opzione numero 5) poiche` le probabilita` di trovare un oggetto\n"
              "  nascosto sono del 45 %.\n"
              "\n"
              "                 PREMI UN TASTO PER CONTINUARE (ESC PER FINIRE)\n");
    // The prompt is the 24th line, and the line break after it leaves the cursor at the start of
    // the last row without scrolling the title away.
    EXPECT_EQ(f.game.console.CursorRow(), 25);
    EXPECT_EQ(f.game.console.CursorColumn(), 1);
}

}  // namespace
}  // namespace mistero::testing
