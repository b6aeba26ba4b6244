// What the page's live region says: rows as words without the drawing, and only what is new.
#include "platform/web/screen_speech.h"

#include <gtest/gtest.h>

#include <string_view>

#include "console/cp437.h"

namespace mistero {
namespace {

// A screen with the given rows written from column 1 (UTF-8 text in code page 437).
ScreenImage ScreenOf(std::initializer_list<std::pair<int, std::string_view>> rows) {
    ScreenImage screen;
    for (const auto& [row, text] : rows) {
        std::size_t i = 0;
        // Columns count from 1 while i counts bytes: decoding moves i past a whole UTF-8 character
        // and the column moves by one cell, so è takes two bytes but one column. Text beyond the
        // last column is cut off.
        int column = 1;
        while (i < text.size() && column <= ScreenColumns) {
            const auto code = UnicodeToCp437(DecodeUtf8(text, i));
            // A character that code page 437 lacks is written as a question mark, so it still
            // takes its cell and the columns after it stay in place.
            screen.At(column++, row).ch = code.value_or('?');
        }
    }
    return screen;
}

TEST(ScreenSpeechTest, RowsAreSaidWithoutTheirDrawing) {
    // Rows 8 and 9 differ in what lies outside the box lines. Row 8 has a sentence left of the
    // plan, and only that sentence is said; row 9 has nothing outside, so the words within the box
    // are said, with their runs of spaces made one.
    const ScreenImage screen = ScreenOf({
        {1, "╔════╗  F1=Aiuto"},
        {3, "   Giocatore numero 1 ti trovi in Ingresso"},
        {5, "             1■ Marco Bianchi   è"},
        {7, "█▀▀█ ░▒▓ ───"},
        {8, "  Premi un tasto.  ║   Garage   ║ O─┼─E ║   Φ Bagno ║"},
        {9, "                   ║   Giardino      Φ      Serra  ║"},
    });
    EXPECT_EQ(SpokenRow(screen, 1), "F1=Aiuto");
    EXPECT_EQ(SpokenRow(screen, 5), "1 Marco Bianchi è");
    EXPECT_EQ(SpokenRow(screen, 7), "");
    EXPECT_EQ(SpokenRow(screen, 8), "Premi un tasto.") << "a row across the plan";
    EXPECT_EQ(SpokenRow(screen, 9), "Giardino Φ Serra") << "a row in a box";
    // Rows are joined by line breaks, and one with nothing to say, such as row 7, leaves no empty
    // line.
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
    // The order matters, since each screen is judged against what came before it. In the marquee's
    // second step the row has lost "Pro" on the left and gained ", " on the right, which counts as
    // scrolling and not as new text. On the last page row 7 is unchanged, so only row 1 is said.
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
    ScreenSpeech speech;
    for (const Step& s : steps) EXPECT_EQ(speech.News(s.screen), s.news) << s.what;
    // The last screen shown was a different page, so hearing both rows of the first one again
    // shows that nothing said earlier is remembered.
    speech.Forget();
    EXPECT_EQ(speech.News(steps[0].screen), steps[0].news) << "after Forget, all again";
}

}  // namespace
}  // namespace mistero
