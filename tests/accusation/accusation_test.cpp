// The accusation's four screens, the verdict, the exclusion of a false accuser,
// the two ends of the game and the timelines of the siren and the tunes.
#include "accusation/accusation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "accusation/verdict_tunes.h"
#include "support/game_fixture.h"
#include "world/catalogues.h"

namespace mistero::testing {
namespace {

// Victim MAGGIORDOMO (5), room IL GIARDINO (8), weapon IL BADILE (2), murderer AMBASCIATORE (3).
constexpr Solution TheCase{.murderer = 3, .victim = 5, .room = 8, .weapon = 2};
// Typed in the order the screens ask: victim, room, weapon, murderer. That is not the field order
// of Solution, where the murderer comes first. Each number needs its own Enter, the \r.
constexpr std::string_view RightAnswers = "5\r8\r2\r3\r";

// Steps as (hz, ms) pairs, so that a tune and a tone log compare directly.
std::vector<std::pair<int, int>> Steps(std::span<const ToneStep> steps) {
    // Only frequency and length are kept, so a played tune equals its table whatever the moment it
    // started.
    std::vector<std::pair<int, int>> out;
    for (const ToneStep& s : steps) out.emplace_back(s.hz, s.ms);
    return out;
}

// One player and a known solution. With nobody else in the game, a false accusation ends it just
// as a right one does, so Accuse() gives 0 for both verdicts and the tests must look at the screen
// to tell them apart.
struct AccusationTest : ::testing::Test, GameFixture {
    AccusationTest() {
        SetUpPlayers(1);
        State().solution = TheCase;
    }
    // Gives the exit status when the game ends. Nothing comes back when the script runs out of
    // keys at a prompt.
    std::optional<int> Accuse() {
        return RunUntilEnd([&] { AccuseMurderer(game); });
    }
};

// No key is typed, so the run stops at the first prompt and leaves the whole victim page on the
// screen to be compared.
TEST_F(AccusationTest, VictimScreen) {
    EXPECT_EQ(Accuse(), std::nullopt);  // waits for the first answer
    const std::string blank13(13, ' ');
    // The line ends fix the rows: the title is on row 3, the heading on row 6 and the first name
    // on row 8. Entry i is therefore on row 7 + i, the tenth on row 17, and the prompt on row 19.
    std::string expected =
        "\n\n" + std::string(28, ' ') + "- Accusi l`assassino -\n\n\n" + "    LA VITTIMA ...\n\n";
    const char* names[] = {"IL DUCA",      "LA DUCHESSA", "AMBASCIATORE", "IL CUOCO",
                           "MAGGIORDOMO",  "L`AUTISTA",   "GIARDINIERE",  "LA CANTANTE",
                           "LA BAMBINAIA", "IL MINISTRO"};
    for (int i = 1; i <= 10; ++i) {
        expected += blank13 + std::to_string(i) + "■ " + names[i - 1] + "\n";
    }
    // The six closing line ends stand for the empty rows 20 to 25, as the text compared covers all
    // 25 rows.
    expected += "\n  Digita il numero della vittima : [1..10] :\n\n\n\n\n\n";
    EXPECT_EQ(ScreenText(Screen()), expected);

    EXPECT_EQ(ColorAt(Screen(), 29, 3), color::LightRed);
    EXPECT_EQ(ColorAt(Screen(), 5, 6), color::White);
    // Thirteen blanks put the number in column 14. For entry 1 the red part is the digit, the
    // square and the blank, columns 14 to 16, and the name starts in 17. Entry 10 has one digit
    // more, so its red part reaches column 17.
    for (int col = 14; col <= 16; ++col) EXPECT_EQ(ColorAt(Screen(), col, 8), color::LightRed);
    EXPECT_EQ(ColorAt(Screen(), 17, 8), color::LightGrey);
    for (int col = 14; col <= 17; ++col) EXPECT_EQ(ColorAt(Screen(), col, 17), color::LightRed);
    EXPECT_EQ(ColorAt(Screen(), 18, 17), color::LightGrey);
    EXPECT_EQ(ColorAt(Screen(), 3, 19), color::LightGrey);
    EXPECT_EQ(BackgroundAt(Screen(), 40, 12), color::Black);
    // The cursor is on, right behind the prompt.
    EXPECT_TRUE(Screen().cursorVisible);
    EXPECT_EQ(game.console.CursorRow(), 19);
    // The visible prompt is 44 characters long and a blank follows it, which the trimmed screen
    // text cannot show. The cursor column is what proves that blank: 44 + 1 + 1 = 46.
    EXPECT_EQ(game.console.CursorColumn(), 46);
}

TEST(AccusationScreens, LaterScreens) {
    struct Case {
        // Answers for the screens before the one under test. They are wrong for TheCase, yet each
        // leads on to the next screen, because the verdict falls only after the fourth answer.
        std::string_view answeredBefore;
        std::string heading;
        // Entries start on row 8 here too, so a list of n ends on row 7 + n: 14 rooms end on row
        // 21, 12 weapons on row 19. The prompt stands two rows further down, after an empty row.
        int lastEntryRow;
        std::string lastEntry;
        int promptRow;
        std::string prompt;
    };
    const std::string blank13(13, ' ');
    const Case cases[] = {
        {"1\r", "    LA STANZA DEL DELITTO ...", 21, blank13 + "14■ IL SALONE", 23,
         "  Digita il numero della stanza : [1..14] : "},
        {"1\r1\r", "    L` ARMA DEL DELITTO ...", 19, blank13 + "12■ LA FORBICE", 21,
         "  Digita il numero dell`arma : [1..12] : "},
        {"1\r1\r1\r", "    L` ASSASSINO ...", 17, blank13 + "10■ IL MINISTRO", 19,
         "  Digita il numero dell` assassino : [1..10] : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // A new fixture for each case, so that no key, screen or clock is carried over from the
        // one before.
        GameFixture fx;
        fx.SetUpPlayers(1);
        fx.State().solution = TheCase;
        fx.platform.Type(c.answeredBefore);
        EXPECT_EQ(RunUntilEnd([&] { AccuseMurderer(fx.game); }), std::nullopt);
        const ScreenImage& s = fx.Screen();
        EXPECT_EQ(RowTrimmed(s, 3), std::string(28, ' ') + "- Accusi l`assassino -");
        EXPECT_EQ(RowTrimmed(s, 6), c.heading);
        EXPECT_EQ(ColorAt(s, 5, 6), color::White);
        EXPECT_EQ(RowTrimmed(s, c.lastEntryRow), c.lastEntry);
        EXPECT_EQ(RowTrimmed(s, c.promptRow - 1), "");
        // The untrimmed row is compared here, so the blank that ends the prompt counts. The
        // prompts are plain ASCII, which makes size() equal to the number of columns filled.
        EXPECT_EQ(RowText(s, c.promptRow), c.prompt + std::string(80 - c.prompt.size(), ' '));
        EXPECT_EQ(ColorAt(s, 3, c.promptRow), color::LightGrey);
        EXPECT_EQ(fx.game.console.CursorRow(), c.promptRow);
        EXPECT_EQ(fx.game.console.CursorColumn(), static_cast<int>(c.prompt.size()) + 1);
        for (int row = c.promptRow + 1; row <= ScreenRows; ++row) EXPECT_EQ(RowTrimmed(s, row), "");
    }
}

// Only four right answers win; anything else, in range or not, is a false arrest.
TEST(AccusationAnswers, OnlyTheWholeSolutionWins) {
    struct Case {
        std::string_view answers;
        bool right;
    };
    // Each wrong row spoils the answers in one way. 261 is 256 + 5 and -253 is 3 - 256, so an
    // answer cut down to one byte before the comparison would pass for the right victim or
    // murderer. The long row of nines does not fit an integer and must count as a wrong answer,
    // not as a line to ask again.
    const Case cases[] = {
        {RightAnswers, true},
        {"4\r8\r2\r3\r", false},    // wrong victim
        {"5\r9\r2\r3\r", false},    // wrong room
        {"5\r8\r1\r3\r", false},    // wrong weapon
        {"5\r8\r2\r4\r", false},    // wrong murderer
        {"1\r1\r1\r1\r", false},    // all wrong
        {"5\r8\r2\r5\r", false},    // the victim named as murderer
        {"261\r8\r2\r3\r", false},  // 5 modulo 256
        {"5\r8\r2\r-253\r", false},
        {"5\r0\r2\r3\r", false},
        {"999999999999999999999999999999\r8\r2\r3\r", false},
        {"5 \r 8  \r2 \r3 \r", true},  // blanks after the digits are no part of the number
        {"5\r  \r8\r2\r3\r", true},    // a line of blanks is asked again, not taken as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answers));
        GameFixture fx;
        fx.SetUpPlayers(1);
        fx.State().solution = TheCase;
        fx.platform.Type(c.answers);
        // The status is 0 for right and wrong alike, since the accuser is the only player. It also
        // shows that all four answers were taken, as a script that ran dry would give no status.
        EXPECT_EQ(RunUntilEnd([&] { AccuseMurderer(fx.game); }), 0);
        const std::string verdict = RowTrimmed(fx.Screen(), 6);
        // Both openings are checked, so a row 6 holding neither text fails as well. The blanks in
        // front belong to the check: 17 centre the short line, 7 the long one.
        EXPECT_EQ(verdict.starts_with(std::string(17, ' ') + "Perfetto."), c.right) << verdict;
        EXPECT_EQ(verdict.starts_with(std::string(7, ' ') + "Peccato"), !c.right) << verdict;
    }
}

// A line that is not a whole number is wiped and asked for again; it never counts as an
// answer and never ends the program.
TEST_F(AccusationTest, NonNumbersAreAskedAgain) {
    platform.Type("abc\r");
    // After 5 and 8 the weapon screen gets an empty line and then 2, and the murderer screen gets
    // 12x and then 3. If a rejected line used up a question, the later answers would shift and the
    // verdict would be a false arrest.
    platform.Type("5\r8\r\r2\r12x\r3\r");
    // The number of keys left once the four of "abc" and Enter are gone. It marks the moment to
    // look at the prompt, when the rejected line has been handled and the next one is still to
    // come.
    const std::size_t afterFirstLine = platform.KeysLeft() - 4;
    std::string promptRowAfterRejection;
    int cursorColumn = 0;
    platform.onKeyRead = [&] {
        // The screen has to be caught during the run, since the later screens and the verdict
        // overwrite this prompt. The row must be back to the bare prompt with the cursor in column
        // 46, as on the first showing.
        if (platform.KeysLeft() == afterFirstLine) {
            promptRowAfterRejection = RowTrimmed(Screen(), 19);
            cursorColumn = game.console.CursorColumn();
        }
    };
    EXPECT_EQ(Accuse(), 0);
    EXPECT_EQ(promptRowAfterRejection, "  Digita il numero della vittima : [1..10] :");
    EXPECT_EQ(cursorColumn, 46);
    EXPECT_TRUE(RowTrimmed(Screen(), 6).starts_with(std::string(17, ' ') + "Perfetto."));
}

TEST_F(AccusationTest, RightAccusationShowsSolutionAndPlaysVictory) {
    SetUpPlayers(3);  // the others still in the game do not matter
    // The verdict must name the player whose turn it is, so a number other than 1 is used.
    State().currentPlayer = 2;
    platform.Type(RightAnswers);
    EXPECT_EQ(Accuse(), 0);

    // Rows 3, 6 and 8 hold the police line, the verdict and the solution's heading, and rows 10 to
    // 13 the solution. The labels are padded to 12 characters after 22 blanks, so the names all
    // start in column 35, where the last colour check looks.
    const std::string expected =
        "\n\n" + std::string(15, ' ') +
        "La polizia sta arrivando per operare un arresto ...\n\n\n" + std::string(17, ' ') +
        "Perfetto. Il giocatore 2 ha risolto il caso !\n\n" + "  La soluzione esatta :\n\n" +
        std::string(22, ' ') + "VITTIMA   : MAGGIORDOMO\n" + std::string(22, ' ') +
        "ASSASSINO : AMBASCIATORE\n" + std::string(22, ' ') + "STANZA    : IL GIARDINO\n" +
        std::string(22, ' ') + "ARMA      : IL BADILE" + std::string(12, '\n');
    EXPECT_EQ(ScreenText(Screen()), expected);
    EXPECT_EQ(ColorAt(Screen(), 16, 3), color::LightGreen);
    EXPECT_EQ(ColorAt(Screen(), 18, 6), color::LightGreen);
    EXPECT_EQ(ColorAt(Screen(), 3, 8), color::White);
    EXPECT_EQ(ColorAt(Screen(), 23, 10), color::LightGrey);
    EXPECT_EQ(ColorAt(Screen(), 35, 13), color::LightGrey);

    EXPECT_EQ(game.console.TextColor(), color::LightGrey);
    EXPECT_FALSE(Screen().cursorVisible);
    EXPECT_FALSE(platform.Sounding());
    // The siren and the pause after it fill the first 8460 ms, so what sounds from then on must be
    // the victory tune and nothing else.
    EXPECT_EQ(Steps(StepsFrom(platform.Tones(), 8460)), Steps(VictoryTune));
    // Typed keys take no time on the scripted clock. The total is thus the siren part plus the
    // tune, 16560 ms, and a further pause or wait at the end would show here.
    EXPECT_EQ(platform.Now(), 8460 + 8100);
    // Winning puts nobody out of the game, neither the accuser nor the others.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(State().players[p].inGame, 1);
}

TEST_F(AccusationTest, LastPlayerFalseAccusationEndsTheGame) {
    platform.Type("1\r1\r1\r1\r");
    EXPECT_EQ(Accuse(), 0);  // with no key left in the script: no key wait

    // The false arrest adds the line on row 9 that nobody solved the case, which moves the
    // solution's heading to row 11 and its four lines to rows 13 to 16.
    const std::string expected =
        "\n\n" + std::string(15, ' ') +
        "La polizia sta arrivando per operare un arresto ...\n\n\n" + std::string(7, ' ') +
        "Peccato è un falso arresto. Il giocatore 1 è escluso dal gioco !" + "\n\n\n" +
        std::string(6, ' ') + "Nessun giocatore ha risolto il caso.\n\n" +
        "  La soluzione esatta :\n\n" + std::string(22, ' ') + "VITTIMA   : MAGGIORDOMO\n" +
        std::string(22, ' ') + "ASSASSINO : AMBASCIATORE\n" + std::string(22, ' ') +
        "STANZA    : IL GIARDINO\n" + std::string(22, ' ') + "ARMA      : IL BADILE" +
        std::string(9, '\n');
    EXPECT_EQ(ScreenText(Screen()), expected);
    EXPECT_EQ(ColorAt(Screen(), 8, 6), color::LightGreen);
    EXPECT_EQ(ColorAt(Screen(), 7, 9), color::LightGreen);
    EXPECT_EQ(ColorAt(Screen(), 3, 11), color::White);
    EXPECT_EQ(ColorAt(Screen(), 23, 13), color::LightGrey);

    EXPECT_EQ(State().players[1].inGame, 0);
    // An excluded player is in room 0, which is no room of the house, besides having inGame at 0.
    EXPECT_EQ(State().players[1].room, 0);
    EXPECT_EQ(game.console.TextColor(), color::LightGrey);
    EXPECT_FALSE(Screen().cursorVisible);
    EXPECT_FALSE(platform.Sounding());
    // The solution comes right after the false-arrest tune: no further tune.
    EXPECT_EQ(Steps(StepsFrom(platform.Tones(), 8460)), Steps(FalseArrestTune));
    EXPECT_EQ(platform.Now(), 8460 + 6200);
}

// Who is left after a false accusation decides whether the game ends or goes on.
TEST(FalseAccusation, ExclusionAndWhoIsLeft) {
    struct Case {
        int playerCount;
        int accuser;
        std::vector<int> excludedBefore;
        bool ends;
    };
    // With three players and 1 already out, player 3 is left after the accusation by 2, so the
    // game goes on. With 1 and 3 both out, nobody is left and it ends. The last case puts the
    // accuser at the highest player number.
    const Case cases[] = {
        {3, 2, {1, 3}, true},  // players excluded earlier never count
        {3, 2, {1}, false},
        {2, 2, {}, false},
        {6, 6, {1, 2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playerCount << " players, accuser " << c.accuser);
        GameFixture fx;
        fx.SetUpPlayers(c.playerCount);
        fx.State().solution = TheCase;
        fx.State().currentPlayer = static_cast<std::uint8_t>(c.accuser);
        // Exclusion does not empty the accuser's hands; the object must still be there afterwards.
        fx.State().players[c.accuser].carried = "LA CORDA";
        for (int p : c.excludedBefore) {
            fx.State().players[p].inGame = 0;
            fx.State().players[p].room = 0;
        }
        fx.platform.Key(Char('x'));  // typed ahead during the siren
        // The verdict is called directly as a false one, without the four question screens, so the
        // typed key is still waiting when the siren starts.
        const std::optional<int> status = RunUntilEnd([&] { PoliceVerdict(fx.game, false); });

        const Player& accuser = fx.State().players[c.accuser];
        EXPECT_EQ(accuser.inGame, 0);
        EXPECT_EQ(accuser.room, 0);
        EXPECT_EQ(accuser.carried, "LA CORDA");
        for (int p = 1; p <= c.playerCount; ++p) {
            const bool wasIn = p != c.accuser && std::ranges::count(c.excludedBefore, p) == 0;
            EXPECT_EQ(fx.State().players[p].inGame, wasIn ? 1 : 0) << "player " << p;
        }
        if (c.ends) {
            EXPECT_EQ(status, 0);
            // The ending asks for no key, so the one typed ahead is still unread.
            EXPECT_EQ(fx.platform.KeysLeft(), 1U);
            EXPECT_EQ(RowTrimmed(fx.Screen(), 9), "      Nessun giocatore ha risolto il caso.");
            EXPECT_EQ(RowTrimmed(fx.Screen(), 11), "  La soluzione esatta :");
        } else {
            // Returned after the key prompt, which read the key typed ahead.
            EXPECT_EQ(status, std::nullopt);
            EXPECT_EQ(fx.platform.KeysLeft(), 0U);
            EXPECT_EQ(fx.State().lastKey, 'x');
            EXPECT_EQ(RowTrimmed(fx.Screen(), 9), "");
            EXPECT_EQ(RowTrimmed(fx.Screen(), 24), "       Premi un tasto per continuare.");
            EXPECT_EQ(ColorAt(fx.Screen(), 8, 24), color::White);
            EXPECT_EQ(fx.game.console.TextColor(), color::LightGrey);
            EXPECT_FALSE(fx.platform.Sounding());
        }
    }
}

// Records when each row first shows on the presented screen.
struct WatchingPlatform : ScriptedPlatform {
    // The base class presents first; then each row that holds text for the first time is stamped
    // with the current time. Later changes to the row do not move its stamp.
    void Present(const ScreenImage& s) override {
        ScriptedPlatform::Present(s);
        for (int row = 1; row <= ScreenRows; ++row) {
            if (firstShown[row] < 0 && !RowTrimmed(s, row).empty()) firstShown[row] = Now();
        }
    }
    // Starts at -1 because 0 is a valid time. The extra element lets rows be used from 1, leaving
    // index 0 idle.
    std::array<Millis, ScreenRows + 1> firstShown = [] {
        std::array<Millis, ScreenRows + 1> a{};
        a.fill(-1);
        return a;
    }();
};

TEST(VerdictTimeline, SirenThenVerdictAfter8460Ms) {
    // The game is built by hand here because it needs the watching platform. The catalogues must
    // be filled, since the ending prints names from them, and player 1 must be in the game to be
    // the one excluded.
    WatchingPlatform platform;
    Game game(platform);
    InitCatalogues(game.state);
    game.state.playerCount = 1;
    game.state.currentPlayer = 1;
    game.state.players[1].inGame = 1;
    game.state.solution = TheCase;
    // A start other than 0 shows that the times count from the last key and not from the start of
    // the program.
    constexpr Millis start = 5000;
    platform.Key(Char('1'), start);
    game.console.GetKey();  // the last answer's key: the verdict starts from there

    EXPECT_EQ(RunUntilEnd([&] { PoliceVerdict(game, false); }), 0);
    EXPECT_EQ(platform.firstShown[3], start);
    EXPECT_EQ(platform.firstShown[6], start + 8460);

    std::vector<ToneRecord> siren;
    for (int i = 0; i < 9; ++i) {
        // Each call lasts 700 ms: 310 of the high tone, 30 of silence, 290 of the low tone and 70
        // of silence. The ninth starts 250 + 8 * 700 = 5850 ms after the key, and its low tone
        // ends at 6480, well before the verdict at 8460.
        const Millis t = start + 250 + Millis{700} * i;
        siren.push_back({505, t, 310});
        siren.push_back({375, t + 340, 290});
    }
    const auto& tones = platform.Tones();
    ASSERT_GE(tones.size(), siren.size());
    EXPECT_EQ(std::vector<ToneRecord>(tones.begin(), tones.begin() + 18), siren);
    EXPECT_EQ(tones[18].start, start + 8460);  // the tune begins with the verdict line
}

TEST(VerdictTunes, LengthsAndSteps) {
    // One call of 700 ms, sounded nine times.
    EXPECT_EQ(TuneLength(SirenCall) * SirenRepeats, 6300);
    EXPECT_EQ(FalseArrestTune.size(), 27U);
    EXPECT_EQ(TuneLength(FalseArrestTune), 6200);
    EXPECT_EQ(VictoryTune.size(), 26U);
    EXPECT_EQ(TuneLength(VictoryTune), 8100);
    // The victory tune has no rests: every step sounds.
    for (const ToneStep& step : VictoryTune) EXPECT_GT(step.hz, 0);

    // Played on their own, each tune sounds its table and leaves the speaker off.
    GameFixture fx;
    PlayVictoryTune(fx.game);
    EXPECT_FALSE(fx.platform.Sounding());
    EXPECT_EQ(Steps(StepsFrom(fx.platform.Tones(), 0)), Steps(VictoryTune));
    // The time at which the first tune ended. Both tunes land in the same log, and this time
    // separates the second from the first.
    const Millis end = fx.platform.Now();
    PlayFalseArrestTune(fx.game);
    EXPECT_FALSE(fx.platform.Sounding());
    EXPECT_EQ(Steps(StepsFrom(fx.platform.Tones(), end)), Steps(FalseArrestTune));
}

}  // namespace
}  // namespace mistero::testing
