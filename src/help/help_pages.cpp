// The help: a grey panel growing from the middle of the screen, then four pages of rules.
#include "help/help_pages.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "console/key_hint.h"
#include "console/keys.h"
#include "console/screen_image.h"

namespace mistero {
namespace {

// ---- The opening animation.

constexpr int PanelSteps = 38;
// With 38 steps the whole opening takes 38 * 34 = 1292 ms of delays.
constexpr int PanelStepMs = 34;

// Edges are 1-based screen positions and all four are inside the panel: the whole screen is {1, 1,
// 80, 25}.
struct Rect {
    int left, top, right, bottom;
};

// n / d rounded to the nearest whole number, halves away from zero; d > 0.
constexpr int RoundedDiv(int n, int d) {
    // Integer division cuts toward zero, so a negative n is turned positive, rounded and turned
    // back: 5 / 2 gives (10 + 2) / 4 = 3 and -5 / 2 gives -3.
    return n >= 0 ? (2 * n + d) / (2 * d) : -((2 * -n + d) / (2 * d));
}

// The panel at step a: it keeps about the screen's proportions of 80 to 25. Its top is
// 12.19 - 25a/80 and its bottom 12.5 + 25a/80, reckoned here in sixteen-hundredths.
constexpr Rect PanelAt(int a) {
    // The first and last steps are set by hand. The formula would start at column 38 instead of
    // 39, and at step 38 it would give {1, 0, 78, 24}, which has a row 0 and misses the right and
    // bottom edges.
    if (a == 1) return {39, 12, 41, 13};
    if (a == PanelSteps) return {1, 1, ScreenColumns, ScreenRows};
    // Each step moves both sides one column out, while top and bottom move only about every third
    // step. Step 2 gives left 37, top 18504 / 1600 = 11.57, so 12, right 42 and bottom 21000 /
    // 1600 = 13.13, so 13.
    return {39 - a, RoundedDiv(1219 * 16 - 500 * a, 1600), 40 + a,
            RoundedDiv(1250 * 16 + 500 * a, 1600)};
}

// Checks that every panel contains the one before it and lies on the screen. GrowPanel paints each
// panel over the last and never erases, so an edge that moved inward would leave a grey strip
// outside the new panel.
constexpr bool PanelOnlyGrows() {
    for (int a = 2; a <= PanelSteps; ++a) {
        const Rect was = PanelAt(a - 1);
        const Rect now = PanelAt(a);
        if (now.left > was.left || now.top > was.top || now.right < was.right ||
            now.bottom < was.bottom || now.left < 1 || now.top < 1 || now.right > ScreenColumns ||
            now.bottom > ScreenRows) {
            return false;
        }
    }
    return true;
}
// A change to PanelSteps or to the formula that breaks this stops the build instead of spoiling
// the animation.
static_assert(PanelOnlyGrows());

// ---- The pages: each row is written from column 1 with its blanks before the text.

struct HelpRow {
    // The row on the whole screen, 1-based. The blanks are written as characters, so the text
    // starts in column blanks + 1.
    int row;
    int blanks;
    std::string_view text;
};

// Drawn on row 1 of each page by DrawPage, so it is not among the pages' rows and PagesFit does
// not check its width: 31 characters from column 22 end in column 52.
constexpr std::string_view Title = "- OPZIONE D` AIUTO (Tasto F1) -";
constexpr int TitleColumn = 22;

// clang-format off
constexpr std::array PageOne = {
    HelpRow{ 4,  4, "Benvenuto a Villa Arcenti. Qui e` stato commesso un grave crimine,"},
    HelpRow{ 5,  2, "e` stata uccisa una persona. A te il compito di scoprire l` assassino."},
    HelpRow{ 6,  4, "I personaggi che vivono attualmente in questa casa misteriosa sono 10"},
    HelpRow{ 7,  2, "ma l` assassino, colto di sorpresa dal tuo arrivo, e` fuggito portandosi"},
    HelpRow{ 8,  2, "con se anche l` arma del delitto."},
    HelpRow{10,  4, "Per scoprire il colpevole quindi devi agire in modo indiretto. Devi"},
    HelpRow{11,  2, "cercare tutti i personaggi nelle varie stanze e ragionare per eliminazione."},
    HelpRow{12,  4, "Il personaggio che non e` piu` nella casa e` proprio l` assassino !"},
    HelpRow{13,  4, "Nello stesso modo, troverai nel tuo cammino, numerose armi e oggetti"},
    HelpRow{14,  2, "che dovranno essere eliminati dalla tua lista delle possibili armi usate"},
    HelpRow{15,  2, "dal macabro assassino. Le armi che puoi trovare sono 12 e sono distribuite"},
    HelpRow{16,  2, "in tutta la casa."},
    HelpRow{18,  4, "Ma la cosa non e` cosi` semplice. Sia le armi che le persone possono essere"},
    HelpRow{19,  2, "nascoste in qualche rifugio segreto, in qualche doppio fondo o in un cassetto"},
    HelpRow{20,  2, "interno. Per frugare quindi in una stanza devi cercare anche piu` volte"},
    HelpRow{21,  2, "(con l` opzione numero 5) poiche` le probabilita` di trovare un oggetto"},
    HelpRow{22,  2, "nascosto sono del 45 %."},
    HelpRow{24, 17, "PREMI UN TASTO PER CONTINUARE (ESC PER FINIRE)"},
};

// The Φ on row 20 takes two bytes in UTF-8 but one column on the screen, which is why widths are
// counted with Utf8Length and not with size().
constexpr std::array PageTwo = {
    HelpRow{ 4,  4, "Inoltre devi trovare anche il corpo della vittima. E` importante ricordare"},
    HelpRow{ 5,  2, "la stanza dove e` stato commesso il crimine (che e` quella dove troverai la"},
    HelpRow{ 6,  2, "salma) poiche` in caso di accusa devi segnalare anche quest` ultima."},
    HelpRow{ 7,  4, "Per accusare basta scegliere l` opzione 7 e rispondere alle varie domande;"},
    HelpRow{ 8,  2, "ma, attenzione, un` accusa falsa (quindi errata) causa l` immediata uscita"},
    HelpRow{ 9,  2, "dal gioco."},
    HelpRow{11,  4, "Di solito si gioca a \"Mistero a Villa Arcenti\" in 2 o piu` giocatori,"},
    HelpRow{12,  2, "(al massimo 6) poiche` si possono fare indagini parallele e sfide"},
    HelpRow{13,  2, "investigative. Si puo` inoltre ostacolare il lavoro altrui frapponendo"},
    HelpRow{14,  2, "alcuni ostacoli agli avversari (rubare oggetti, nascondere indizi,"},
    HelpRow{15,  2, "chiudere porte, ecc.)."},
    HelpRow{16,  4, "Per derubare un avversario occorre essere nella sua stessa stanza e"},
    HelpRow{17,  2, "utilizzare l` opzione numero 6."},
    HelpRow{19,  4, "Inoltre alcune porte sono chiuse a chiave. Sulla mappa di Villa Arcenti"},
    HelpRow{20,  2, "le porte segnate con simbolo \" Φ \" sono quelle chiuse. Per aprirle"},
    HelpRow{21,  2, "occorre prendere la chiave adatta."},
    HelpRow{24, 17, "PREMI UN TASTO PER CONTINUARE (ESC PER FINIRE)"},
};

// This page starts on row 3, one row higher than the others, and still leaves row 2 free under the
// title.
constexpr std::array PageThree = {
    HelpRow{ 3,  4, "Tutte le chiavi sono custodite nella Dispensa della Villa ed ogni chiave"},
    HelpRow{ 4,  2, "puo` aprire piu` porte. Infatti la chiave della Piscina, ad esempio, puo`"},
    HelpRow{ 5,  2, "aprire la porta tra Piscina e Corridoio, tra Piscina e Garage e tra Piscina"},
    HelpRow{ 6,  2, "e Giardino. In pratica una chiave di una stanza apre tutte le porte"},
    HelpRow{ 7,  2, "adiacenti a quella stanza."},
    HelpRow{ 8,  4, "Entrati in una stanza grazie alla chiave si puo` anche richiudere il"},
    HelpRow{ 9,  2, "passaggio dietro di noi per evitare di essere seguiti da avversari."},
    HelpRow{10,  4, "Esiste anche una chiave detta Chiave Magica che apre tutte le porte"},
    HelpRow{11,  2, "della Villa (e` il pass-par-tout della casa) ma non puo` richiuderle;"},
    HelpRow{12,  2, "questa chiave pero` non e` insieme alle altre e puo` trovarsi ovunque."},
    HelpRow{14,  4, "Per prendere una chiave (o un oggetto da sottrarre alla vista degli"},
    HelpRow{15,  2, "avversari) occorre usare l` opzione 2. Ma, attenzione, un giocatore puo`"},
    HelpRow{16,  2, "portare con se solo un oggetto alla volta e quindi, se si prende un"},
    HelpRow{17,  2, "secondo oggetto quello che si aveva precedentemente si lascia nella stanza."},
    HelpRow{18,  4, "Questa lista di personaggi vi sara` utile per cancellare, su un vostro"},
    HelpRow{19,  2, "taccuino cartaceo, i personaggi incontrati e le armi trovate:"},
    HelpRow{21,  8, "Duca, Duchessa, Bambinaia, Ministro, Ambasciatore,"},
    HelpRow{22,  8, "Maggiordomo, Cantante, Giardiniere, Cuoco, Autista."},
    HelpRow{24, 17, "PREMI UN TASTO PER CONTINUARE (ESC PER FINIRE)"},
};

// The prompt leaves out ESC because any key ends the help from here. Being shorter, 29 characters
// against 46, it needs 25 blanks instead of 17 to stay in the middle of the 80 columns.
constexpr std::array PageFour = {
    HelpRow{ 4,  4, "Questa e` la lista delle possibili armi:"},
    HelpRow{ 6,  8, "Piccozza, Veleno, Busta, Bastone, Badile, Fioretto,"},
    HelpRow{ 7,  8, "Corda, Coltello, Pistola, Sega, Mazza, Forbice."},
    HelpRow{10,  4, "Buon divertimento."},
    HelpRow{12,  4, "N.B."},
    HelpRow{13, 11, "Anche Sherlock Holmes, Hercule Poirot, Miss Marple,"},
    HelpRow{14,  9, "Philip Marlowe, Nero Wolfe e il commissario Maigret"},
    HelpRow{15,  9, "hanno tentato. Ci riuscirai proprio tu ?"},
    HelpRow{24, 25, "PREMI UN TASTO PER CONTINUARE"},
};
// clang-format on

constexpr std::array<std::span<const HelpRow>, 4> Pages = {PageOne, PageTwo, PageThree, PageFour};

// No row may reach column 80: the console would wrap it and the line end would skip a row.
// Rows go down the page, and the last is the prompt on row 24.
constexpr bool PagesFit() {
    // Run at compile time over all four pages, so an edited text that is too long or out of order
    // is caught by the build. The tightest row is row 19 of page one: 2 blanks and 77 characters
    // make 79, the most allowed.
    for (std::span<const HelpRow> page : Pages) {
        // Starting from 1 keeps every row below the title's row.
        int last = 1;
        for (const HelpRow& r : page) {
            if (r.row <= last || static_cast<std::size_t>(r.blanks) + Utf8Length(r.text) >= 80) {
                return false;
            }
            last = r.row;
        }
        // An empty page fails here too, since last is then still 1.
        if (last != 24) return false;
    }
    return true;
}
static_assert(PagesFit());

// Leaves the background light grey and the window at full size, and the pages that follow depend
// on both.
void GrowPanel(Console& c) {
    c.SetBackgroundColor(color::LightGrey);
    for (int a = 1; a <= PanelSteps; ++a) {
        const Rect r = PanelAt(a);
        // The window limits the clearing to the panel, which is how a rectangle gets filled with
        // the background colour.
        c.SetWindow(r.left, r.top, r.right, r.bottom);
        c.ClearScreen();
        // The full window comes back after each step, so once the loop ends DrawPage's rows and
        // columns count from the screen's corner and not from a panel's.
        c.SetWindow(1, 1, ScreenColumns, ScreenRows);
        c.DelayMs(PanelStepMs);
    }
}

// Expects a cleared screen: it writes only the title and the page's own rows, so whatever stood on
// the other rows would remain.
void DrawPage(Console& c, std::span<const HelpRow> page) {
    c.MoveCursor(TitleColumn, 1);
    c.SetTextColor(color::Black);
    c.WriteText(Title);
    c.NewLine();
    for (const HelpRow& r : page) {
        // Each row is placed by its own number, so the gaps between paragraphs need no empty
        // entries and the line end before it does not decide where it goes.
        c.MoveCursor(1, r.row);
        c.WriteBlanks(r.blanks);
        c.WriteText(r.text);
        c.NewLine();
    }
}

// Reads one key press into lastKey; true for ESC. An extended key is read whole, prefix
// and scan code, so that its second value neither turns a second page nor reaches the caller.
bool ReadPageKey(Game& game) {
    // The hint must come before the read it describes. Help is false because the help is already
    // open: F1 here is a key like any other and turns the page.
    game.console.ExpectKeys({KeyHint::Kind::AnyKey, "", false});
    game.state.lastKey = game.console.GetKey();
    if (game.state.lastKey != key::ExtendedPrefix) return game.state.lastKey == key::Escape;
    // F1, for example, arrives as 0 and then 59. The second value replaces the prefix in lastKey,
    // and the result is false whatever it is, so a scan code is never taken for ESC.
    game.state.lastKey = game.console.GetKey();
    return false;
}

}  // namespace

// Runs the animation, then shows and waits on one page at a time. The key that ended the help is
// left in game.state.lastKey, where the caller can see it.
void ShowHelp(Game& game) {
    Console& c = game.console;
    GrowPanel(c);
    // The test at the end of the loop calls ReadPageKey before it looks at the page number.
    // Swapped, the || would skip the read on page four and the help would close without waiting.
    for (std::size_t p = 0; p < Pages.size(); ++p) {
        // The first page needs no clearing, because the last step of GrowPanel has just filled the
        // whole screen with grey.
        if (p > 0) c.ClearScreen();
        DrawPage(c, Pages[p]);
        // ESC leaves early; on the last page every key ends the help.
        if (ReadPageKey(game) || p + 1 == Pages.size()) break;
    }
    // Only the background is set back. The text colour is still the black that DrawPage chose, and
    // the last page shown is not cleared here.
    c.SetBackgroundColor(color::Black);
}

}  // namespace mistero
