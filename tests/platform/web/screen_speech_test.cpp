// What the page's live region says: rows as words without the drawing, and only what is new.
#include "platform/web/screen_speech.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/cp437.h"
#include "support/game_fixture.h"
#include "turns/title_screen.h"
#include "turns/turn_screen.h"

namespace mistero {
namespace {

// A screen with the given rows written from column 1 (UTF-8 text in code page 437).
ScreenImage ScreenOf(std::initializer_list<std::pair<int, std::string_view>> rows) {
    // Rows not listed stay as a new ScreenImage has them, and the tests count on those rows saying
    // nothing.
    ScreenImage screen;
    for (const auto& [row, text] : rows) {
        std::size_t i = 0;
        int column = 1;
        // DecodeUtf8 moves i past the whole character while column goes up by one, so "è", two
        // bytes long, fills a single cell. Text beyond ScreenColumns is cut off, not wrapped.
        while (i < text.size() && column <= ScreenColumns) {
            const auto code = UnicodeToCp437(DecodeUtf8(text, i));
            screen.At(column++, row).ch = code.value_or('?');
        }
    }
    return screen;
}

TEST(ScreenSpeechTest, RowsAreSaidWithoutTheirDrawing) {
    // Rows 8 and 9 both have words between double lines, but only row 8 has the joint ┼ among
    // them. There everything from the first ║ on is left out, while row 9, straight below, keeps
    // its words and even its Φ.
    const ScreenImage screen = ScreenOf({
        {1, "╔════╗  F1=Aiuto"},
        {3, "   Giocatore numero 1 ti trovi in Ingresso"},
        {5, "             1■ Marco Bianchi   è"},
        {7, "█▀▀█ ░▒▓ ───"},
        {8, "  Premi un tasto.  ║   Garage   ║ O─┼─E ║   Φ Bagno ║"},
        {9, "                   ║   Giardino      Φ      Serra  ║"},
    });
    EXPECT_EQ(SpokenRow(screen, 1), "F1=Aiuto");
    // The block after the 1 goes unsaid, and each run of spaces comes out as one space.
    EXPECT_EQ(SpokenRow(screen, 5), "1 Marco Bianchi è");
    EXPECT_EQ(SpokenRow(screen, 7), "");
    EXPECT_EQ(SpokenRow(screen, 8), "Premi un tasto.") << "a row across the plan";
    EXPECT_EQ(SpokenRow(screen, 9), "Giardino Φ Serra") << "a row in a box";
    // Rows with nothing to say, such as 2 and 7, leave no blank line, and no newline follows the
    // last row.
    EXPECT_EQ(SpokenScreen(screen),
              "F1=Aiuto\nGiocatore numero 1 ti trovi in Ingresso\n1 Marco Bianchi è\n"
              "Premi un tasto.\nGiardino Φ Serra");
}

TEST(ScreenSpeechTest, TellsOnlyWhatIsNew) {
    struct Step {
        const char* what;
        ScreenImage screen;
        std::string_view news;
    };
    // The steps form one sequence: each screen is judged against what the steps before it showed,
    // so moving or removing one changes the news expected from the next. Rows are known again by
    // their text, not their place: the question moves from row 4 to row 3 and stays unsaid. When
    // "Dove vuoi andare ?" becomes "Dove vuoi andare ? 1", the news is "1", without the space
    // before it. The marquee row loses "Pro" on the left and gains ", " on the right, yet says
    // nothing.
    const Step steps[] = {
        {"a first page is said whole",
         ScreenOf({{2, "F1=Aiuto"}, {4, "Vuoi lasciare questa stanza ? [S-N]"}}),
         "F1=Aiuto\nVuoi lasciare questa stanza ? [S-N]"},
        {"the same page again says nothing",
         ScreenOf({{2, "F1=Aiuto"}, {4, "Vuoi lasciare questa stanza ? [S-N]"}}), ""},
        {"an answer below says only itself",
         ScreenOf({{2, "F1=Aiuto"},
                   {4, "Vuoi lasciare questa stanza ? [S-N]"},
                   {6, "Ok, non ti muovi."}}),
         "Ok, non ti muovi."},
        {"rows that scrolled up are not said again",
         ScreenOf({{3, "Vuoi lasciare questa stanza ? [S-N]"},
                   {5, "Ok, non ti muovi."},
                   {7, "Dove vuoi andare ?"}}),
         "Dove vuoi andare ?"},
        {"a typed line says the characters it gained", ScreenOf({{7, "Dove vuoi andare ? 1"}}),
         "1"},
        {"a marquee scrolling on says nothing",
         ScreenOf({{7, "Dove vuoi andare ? 1"}, {22, "Programma di Mario Rossi e Luigi Verdi"}}),
         "Programma di Mario Rossi e Luigi Verdi"},
        {"", ScreenOf({{7, "Dove vuoi andare ? 1"}, {22, "gramma di Mario Rossi e Luigi Verdi, "}}),
         ""},
        {"a new page says every row of its own",
         ScreenOf({{1, "CODICE ERRATO RIPETERE"}, {7, "Dove vuoi andare ? 1"}}),
         "CODICE ERRATO RIPETERE"},
    };
    // A single object serves the whole loop, since its memory of earlier screens is what is being
    // tested.
    ScreenSpeech speech;
    for (const Step& s : steps) EXPECT_EQ(speech.News(s.screen), s.news) << s.what;
    speech.Forget();
    EXPECT_EQ(speech.News(steps[0].screen), steps[0].news) << "after Forget, all again";
}

// The turn screen at its key prompt, with things in the room: the plan beside the listing
// says nothing, the words beside it are said alone.
TEST(ScreenSpeechTest, ATurnScreenIsSaidWithoutTheVillasPlan) {
    testing::GameFixture f;
    f.SetUpPlayers(2);
    // The rooms are emptied before the three things are put down, so that the listing holds these
    // and no others.
    f.EmptyRooms();
    f.State().currentPlayer = 1;
    for (const char* item : {"LA PISTOLA", "LA CHIAVE MAGICA", "IL FIORETTO"}) {
        f.PutItem(StartRoomId, item);
    }
    // Index 1 is the player called number 1 on screen, the same one currentPlayer picks, so the
    // rope shows up under "Hai con te".
    f.State().players[1].carried = "LA CORDA";
    ScreenImage shown;
    bool taken = false;
    // The screen is copied at the first key read, when the prompt is up. Without the flag a later
    // read would replace that copy with whatever the game had drawn by then.
    f.platform.onKeyRead = [&] {
        if (!taken) shown = f.Screen();
        taken = true;
    };
    f.platform.Type("x");
    testing::RunUntilEnd([&] { TurnScreen(f.game); });
    const std::string said = SpokenScreen(shown);
    EXPECT_EQ(said,
              "F1=Aiuto\nGiocatore numero 1 ti trovi in L`ANTICAMERA\nHai con te : LA CORDA\n"
              "Nella stanza vedi quanto segue :\nLA PISTOLA\nLA CHIAVE MAGICA\nIL FIORETTO\n"
              "Il Giocatore Numero 2\nPremi un tasto per continuare.");
    // A new ScreenSpeech has nothing to compare with, so its first news must equal the whole
    // spoken screen.
    EXPECT_EQ(ScreenSpeech().News(shown), said);
}

// A frame of double lines with no joints inside holds words that are said.
TEST(ScreenSpeechTest, AFrameOfTextIsNoDrawing) {
    // The words inside the frame and those to its right join into one spoken row, and the top and
    // bottom edges add none.
    const ScreenImage screen = ScreenOf({
        {1, "╔════════╗"},
        {2, "║ Aiuto  ║  Giardino"},
        {3, "╚════════╝"},
    });
    EXPECT_EQ(SpokenScreen(screen), "Aiuto Giardino");
}

// The title as the game draws it: the block letters' words and the credits as words, the
// credits once while the marquee scrolls on.
TEST(ScreenSpeechTest, TheTitleIsSaidInWords) {
    testing::ScriptedPlatform platform;
    Game game{platform};
    ScreenSpeech speech;
    std::vector<std::string> news;
    std::string whole;
    platform.onKeyRead = [&] {
        // Reads before 7000 on the platform's clock are passed over, so neither the whole text nor
        // the first news comes from an earlier stage of the title.
        if (platform.Now() < 7000) return;
        if (whole.empty()) whole = SpokenScreen(game.console.Image());
        std::string n = speech.News(game.console.Image());
        if (!n.empty()) news.push_back(std::move(n));
    };
    platform.Key(Char('1'), 20000);
    testing::RunUntilEnd([&] { TitleScreen(game); });
    const std::string credits =
        "Mistero a Villa Arcenti per PC IBM versione 2.0. Gioco scritto dalla squadra di Villa "
        "Arcenti. Musica della banda del borgo. Grazie alla prima edizione.";
    EXPECT_EQ(whole,
              "Mistero a Villa Arcenti\nPC IBM VERSION 2.0\nQuanti giocatori [1-6]\n" + credits);
    ASSERT_FALSE(news.empty());
    // Exactly one piece of news is allowed over all the later key reads; a marquee step taken for
    // new text would add a second entry and fail here.
    EXPECT_EQ(news, std::vector<std::string>{whole});
}

}  // namespace
}  // namespace mistero
