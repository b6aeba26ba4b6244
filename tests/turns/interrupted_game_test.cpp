// An interrupted game: the copy kept at each turn's start, the offer at the next start, and a
// game taken up again that plays on exactly as the uninterrupted one did.
#include "turns/interrupted_game.h"

#include <string>
#include <vector>

#include "turns/main_program.h"
#include "turns_fixture.h"

namespace mistero::testing {
namespace {

// The scripted platform, noting every screen shown, and how many keys of the script were left
// and how many screens had been shown at each copy.
struct KeepingPlatform : PeekingPlatform {
    std::vector<std::size_t> keysLeftAtCopy, screensAtCopy;
    std::vector<std::string> screens;
    void StoreKeptGame(std::span<const std::uint8_t> bytes) override {
        keysLeftAtCopy.push_back(KeysLeft());
        screensAtCopy.push_back(screens.size());
        turn = DecodeKeptGame(bytes).value().turn;
        turnStart = Now();
        ScriptedPlatform::StoreKeptGame(bytes);
    }
    // The clock of day that the searches seed from counts from the start of each turn, so
    // that a turn played again draws as it drew the first time.
    std::int64_t HundredthsSinceMidnight() override {
        return 360000 + 1000 * std::int64_t{turn} + (Now() - turnStart) / 10;
    }
    std::uint32_t turn = 0;
    Millis turnStart = 0;
    void Present(const ScreenImage& screen) override {
        screens.push_back(ScreenText(screen));
        ScriptedPlatform::Present(screen);
    }
    // The screens shown since the copy of the given turn of this run.
    std::vector<std::string> ScreensFrom(std::size_t copy) const {
        return {screens.begin() + static_cast<std::ptrdiff_t>(screensAtCopy.at(copy)),
                screens.end()};
    }
};

struct GameRun {
    KeepingPlatform platform;
    Game game{platform};
    std::optional<int> status;
    void Play(std::string_view keys) {
        platform.Type(keys);
        status = RunUntilEnd([&] { PlayGame(game); });
    }
    // The whole game as its copy holds it, codes aside: the same bytes for the same game.
    std::vector<std::uint8_t> Fingerprint() const {
        return EncodeKeptGame({game.state, 1, game.console.RandomState(), 0});
    }
};

// A two-player game to its end: player 1 searches, player 2 looks at the help (F1 as the
// two key values 0 and 59), moves north and searches, player 1 accuses falsely and is out, player 2
// accuses with the given answers.
const std::string F1Key("\x00\x3b", 2);
std::string Script(std::string_view lastAccusation) {
    return std::string("2abcd") +                  // 0: the count, the codes
           "abnx5x" +                              // 5: turn 1, a search
           "cd" + F1Key + "\x1b" + "sN" + "x5x" +  // 11: turn 2 (help at 13, move at 16)
           "abnx7" + "10\r1\r1\r1\r" + "x" +       // 21: turn 3 (accusation at 26)
           "cdnx7" + std::string(lastAccusation);  // 39: turn 4
}

std::string FalseAccusation() {
    return "10\r1\r1\r1\r";
}

// The answers that solve the case the scripted platform deals.
std::string RightAccusation() {
    GameRun dry;
    dry.Play("1ab");
    const Solution& s = dry.game.state.solution;
    return std::to_string(s.victim) + "\r" + std::to_string(s.room) + "\r" +
           std::to_string(s.weapon) + "\r" + std::to_string(s.murderer) + "\r";
}

TEST(InterruptedGame, TakenUpItPlaysOnAsTheUninterruptedGame) {
    struct Case {
        const char* what;
        std::size_t cut;            // the keys the interrupted game had
        bool duringBanner = false;  // interrupted instead in the banner of player 2's turn
    };
    const std::string lost = Script(FalseAccusation());
    const std::string won = Script(RightAccusation());
    const Case cases[] = {
        {"right after the registration", 5},
        {"during the help", 15},
        {"during a move", 17},
        {"inside the accusation", 29},
        {"during the banner's tune", 0, true},
    };
    for (const std::string& script : {lost, won}) {
        GameRun whole;
        whole.Play(script);
        ASSERT_EQ(whole.status, 0) << "the script plays to an end";
        for (const Case& c : cases) {
            GameRun cut;
            if (c.duringBanner) {
                cut.platform.onSleep = [&](Millis) {
                    if (RowTrimmed(cut.game.console.Image(), 7).find("nº 2 fine turno") !=
                        std::string::npos) {
                        throw ScriptExhausted{};
                    }
                };
                cut.Play(script);
            } else {
                cut.Play(script.substr(0, c.cut));
            }
            ASSERT_EQ(cut.status, std::nullopt) << c.what;
            ASSERT_TRUE(cut.platform.HasKeptGame()) << c.what;
            const auto kept = DecodeKeptGame(cut.platform.KeptGameBytes());
            ASSERT_TRUE(kept) << c.what;
            for (const Player& p : kept->state.players) EXPECT_TRUE(p.code.Empty()) << c.what;

            // The kept turn's keys from its start, as the whole game had them.
            const std::size_t turn = kept->turn;
            ASSERT_LE(turn, whole.platform.keysLeftAtCopy.size()) << c.what;
            const std::size_t from = script.size() - whole.platform.keysLeftAtCopy[turn - 1];
            std::string codes;
            for (int p = 1; p <= kept->state.playerCount; ++p) {
                if (kept->state.players[p].inGame != 0) codes += p == 1 ? "ab" : "cd";
            }
            GameRun resumed;
            resumed.platform.SetKeptGame(cut.platform.KeptGameBytes());
            resumed.Play("s" + codes + script.substr(from));
            EXPECT_EQ(resumed.status, whole.status) << c.what;
            // Every screen from the kept turn's code check on, as the whole game showed them.
            EXPECT_EQ(resumed.platform.ScreensFrom(0), whole.platform.ScreensFrom(turn - 1))
                << c.what;
            EXPECT_EQ(resumed.Fingerprint(), whole.Fingerprint()) << c.what;
            EXPECT_FALSE(resumed.platform.HasKeptGame()) << c.what << ": a verdict leaves no copy";
        }
    }
}

TEST(InterruptedGame, OffersTheCopyOnAPageOfItsOwn) {
    GameRun cut;
    cut.Play(Script(FalseAccusation()).substr(0, 15));  // in turn 2, player 2's
    GameRun offer;
    offer.platform.SetKeptGame(cut.platform.KeptGameBytes());
    offer.Play("");
    EXPECT_EQ(ScreenText(offer.game.console.Image()),
              "\n\n                             - PARTITA INTERROTTA -\n\n\n"
              "  C`è una partita interrotta: 2 giocatori, turno 2, giocatore numero 2.\n\n"
              "  Salvata il 25/12/2026 alle 19:30.\n\n"
              "  Se la riprendi, ogni giocatore inserisce un nuovo codice segreto e il\n"
              "  turno ricomincia dal suo inizio, con il controllo del codice.\n\n"
              "  La riprendi ? [S-N]" +
                  std::string(12, '\n'));

    // No: the copy is set aside as the previous game, and a new game starts with the title.
    GameRun no;
    no.platform.SetKeptGame(cut.platform.KeptGameBytes());
    no.Play("xn");
    EXPECT_EQ(no.platform.Asides(), std::vector{Platform::Aside::Previous});
    EXPECT_NE(ScreenText(no.game.console.Image()).find("Quanti giocatori"), std::string::npos);
}

TEST(InterruptedGame, ABadCopyIsSetAsideAndANewGameStarts) {
    GameRun cut;
    cut.Play("1ab");
    std::vector<std::uint8_t> bad = cut.platform.KeptGameBytes();
    ASSERT_FALSE(bad.empty());
    bad[bad.size() / 2] ^= 0x40;
    for (const std::vector<std::uint8_t>& bytes : {bad, std::vector<std::uint8_t>{}}) {
        GameRun next;
        next.platform.SetKeptGame(bytes);
        next.Play("");
        EXPECT_EQ(next.platform.Asides(), std::vector{Platform::Aside::Bad});
        EXPECT_NE(ScreenText(next.game.console.Image()).find("I S T E R O"), std::string::npos);
    }
}

TEST(InterruptedGame, EachTurnKeepsACopyWithItsNumber) {
    GameRun run;
    run.Play(Script(FalseAccusation()).substr(0, 29));
    ASSERT_EQ(run.platform.KeptGameStores(), 3);
    const auto kept = DecodeKeptGame(run.platform.KeptGameBytes());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->turn, 3u);
    EXPECT_EQ(kept->state.currentPlayer, 1);
    EXPECT_EQ(kept->keptAt, 202612251930);
}

}  // namespace
}  // namespace mistero::testing
