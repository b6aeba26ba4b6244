// Hiding items in view and searching for hidden ones, with the clock as the seed.
#include "actions/hide_search.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "action_fixture.h"
#include "console/random.h"
#include "support/case_name.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

// Offers 1. IL DUCA, 2. *LA DUCHESSA, 3. the bathroom key, 4. the magic key.
const std::string Hideable = "IL DUCA|*LA DUCHESSA|~LA PISTOLA|DEL BAGNO|MAGICA";

struct HideCase {
    const char* answer;
    std::string roomAfter;
    std::string confirmation;
    // Shown by its answer when a case fails.
    friend void PrintTo(const HideCase& c, std::ostream* os) { *os << "answer " << c.answer; }
};

class HideCases : public ActionTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HideCases, HidesTheChosenItemInPlace) {
    const HideCase& c = GetParam();
    FillRoom(1, Hideable);
    platform.Type(c.answer);
    platform.Enter();
    platform.Type("x");

    ASSERT_TRUE(Returns(HideObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(Row(3), "                     - Nascondi un oggetto nella stanza -");
    EXPECT_EQ(Row(6), "  Puoi nascondere i seguenti oggetti :");
    EXPECT_EQ(Row(8), "        1. IL DUCA");
    EXPECT_EQ(Row(9), "        2. *LA DUCHESSA");
    EXPECT_EQ(Row(10), "        3. LA CHIAVE DEL BAGNO");
    EXPECT_EQ(Row(11), "        4. LA CHIAVE MAGICA");
    EXPECT_EQ(Row(13), std::string("     Che cosa nascondi [0..4] ?   ") + c.answer);
    EXPECT_EQ(Row(15), c.confirmation);
    EXPECT_EQ(Row(24), "       Premi un tasto per continuare.");
    EXPECT_EQ(RoomSpec(1), c.roomAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HideCases,
    ::testing::Values(HideCase{"1", "~IL DUCA|*LA DUCHESSA|~LA PISTOLA|DEL BAGNO|MAGICA",
                               "    Ok, hai nascosto : IL DUCA"},
                      HideCase{"2", "IL DUCA|~*LA DUCHESSA|~LA PISTOLA|DEL BAGNO|MAGICA",
                               "    Ok, hai nascosto : *LA DUCHESSA"},
                      HideCase{"3", "IL DUCA|*LA DUCHESSA|~LA PISTOLA|~DEL BAGNO|MAGICA",
                               "    Ok, hai nascosto : LA CHIAVE DEL BAGNO"},
                      HideCase{"4", "IL DUCA|*LA DUCHESSA|~LA PISTOLA|DEL BAGNO|~MAGICA",
                               "    Ok, hai nascosto : LA CHIAVE MAGICA"}));

using HideTest = ActionTest;

TEST_F(HideTest, AnswerZeroChangesNothingAndEndsAtOnce) {
    FillRoom(1, Hideable);
    platform.Type("0");
    platform.Enter();
    ASSERT_TRUE(Returns(HideObject)) << "waited for a key after answer 0";
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(RoomSpec(1), Hideable);
}

TEST_F(HideTest, NothingInViewToHide) {
    FillRoom(1, "~IL DUCA|~*LA DUCHESSA");
    platform.Type("x");
    ASSERT_TRUE(Returns(HideObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(Row(8), "");
    EXPECT_EQ(Row(9), "      Non c`è niente da nascondere in questa stanza.");
    EXPECT_EQ(RoomSpec(1), "~IL DUCA|~*LA DUCHESSA");
}

// A long list: the ten characters, then weapons, and entry 1 hidden. The confirmation
// reaches row 24 from 13 entries on; the key prompt then goes on row 25 below it.
struct LongHideCase {
    const char* what;
    int entries;
    std::vector<std::string> tail;  // the rows after the list's last entry
};

class LongHides : public ActionTest, public ::testing::WithParamInterface<LongHideCase> {};

TEST_P(LongHides, KeyPromptCoversNoLineOfThePage) {
    const LongHideCase& c = GetParam();
    // The page line by line; whatever does not fit has scrolled off the top.
    std::vector<std::string> page = {
        "", "", "                     - Nascondi un oggetto nella stanza -",
        "", "", "  Puoi nascondere i seguenti oggetti :",
        ""};
    for (int i = 1; i <= c.entries; ++i) {
        PutItem(1, State().nameTable[i]);
        page.push_back("        " + std::to_string(i) + ". " +
                       std::string(State().nameTable[i].View()));
    }
    page.insert(page.end(), c.tail.begin(), c.tail.end());
    ASSERT_GE(page.size(), 25u);
    const std::string expected = BottomOfPage(page);
    platform.Type("1");
    platform.Enter();
    platform.Type("x");

    ASSERT_TRUE(Returns(HideObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(State().roomItems[1][1].visible, 0);
    EXPECT_EQ(ScreenText(Screen()), expected);
    const int promptRow = Row(25).empty() ? 24 : 25;
    EXPECT_EQ(ColorAt(Screen(), 8, promptRow), color::White);
}

const std::string HidPrompt = "       Premi un tasto per continuare.";
const std::string HidDuca = "    Ok, hai nascosto : IL DUCA";

std::string HideQuestion(int m) {
    return "     Che cosa nascondi [0.." + std::to_string(m) + "] ?  1";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LongHides,
    ::testing::Values(
        LongHideCase{"TwelveKeepsRow24", 12, {"", HideQuestion(12), "", HidDuca, HidPrompt, ""}},
        LongHideCase{"Thirteen", 13, {"", HideQuestion(13), "", HidDuca, HidPrompt}},
        // The question's and the confirmation's line ends scroll the page up two rows.
        LongHideCase{"Fifteen", 15, {"", HideQuestion(15), "", HidDuca, HidPrompt}}),
    CaseName{});

// The draws of 0..99 that a search seeded from this time of day makes, in order.
std::vector<int> DrawsAt(std::int64_t timeOfDay, int n) {
    Random random;
    random.Seed(static_cast<std::uint64_t>(timeOfDay));
    std::vector<int> draws;
    draws.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) draws.push_back(static_cast<int>(random.Below(100)));
    return draws;
}

// The first time of day whose first n draws satisfy the test.
std::int64_t TimeWhere(int n, const std::function<bool(const std::vector<int>&)>& test) {
    for (std::int64_t t = 0; t < 8'640'000; ++t) {
        if (test(DrawsAt(t, n))) return t;
    }
    ADD_FAILURE() << "no time of day gives these draws";
    return 0;
}

class SearchTest : public ActionTest {
  protected:
    void SearchAt(std::int64_t timeOfDay) {
        platform.SetHundredthsSinceMidnight(timeOfDay - platform.Now() / 10);
        platform.Type("x");
        ASSERT_TRUE(Returns(SearchRoom));
        ASSERT_EQ(platform.KeysLeft(), 0u);
    }
};

// One hidden item: found exactly when the draw is above 55.
TEST_F(SearchTest, FindsWhenTheDrawIsAboveFiftyFive) {
    for (int draw : {0, 55, 56, 99}) {
        SCOPED_TRACE(draw);
        EmptyRooms();
        FillRoom(1, "IL DUCA|~LA PISTOLA");
        SearchAt(TimeWhere(1, [&](const std::vector<int>& d) { return d[0] == draw; }));
        const bool found = draw > 55;
        EXPECT_EQ(RoomSpec(1), found ? "IL DUCA|LA PISTOLA" : "IL DUCA|~LA PISTOLA");
        EXPECT_EQ(Row(7),
                  found ? "     LA PISTOLA" : "     Non hai trovato niente di interessante.");
        EXPECT_EQ(Row(8), "");
    }
}

// One draw per hidden slot in slot order, none for the item in view; each found item on
// its own line.
TEST_F(SearchTest, DrawsForEachHiddenSlotInOrder) {
    FillRoom(1, "~*LA DUCHESSA|IL DUCA|~DEL BAGNO|~LA PISTOLA|~MAGICA|~IL CUOCO");
    SearchAt(TimeWhere(5, [](const std::vector<int>& d) {
        return d[0] > 55 && d[1] > 55 && d[2] <= 55 && d[3] > 55 && d[4] > 55;
    }));
    EXPECT_EQ(Row(3), "                           - Cerchi nella stanza -");
    EXPECT_EQ(ColorAt(Screen(), 28, 3), 12);
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(Row(7), "     IL CADAVERE DI : LA DUCHESSA");
    EXPECT_EQ(Row(8), "     LA CHIAVE DEL BAGNO");
    EXPECT_EQ(Row(9), "     LA CHIAVE MAGICA");
    EXPECT_EQ(Row(10), "     IL CUOCO");
    EXPECT_EQ(Row(11), "");
    EXPECT_EQ(ColorAt(Screen(), 6, 7), 7);
    EXPECT_EQ(Row(24), "       Premi un tasto per continuare.");
    EXPECT_EQ(RoomSpec(1), "*LA DUCHESSA|IL DUCA|DEL BAGNO|~LA PISTOLA|MAGICA|IL CUOCO");
}

// Every search reseeds: at the same time of day it repeats the same draw, so an item
// missed once is missed again, though the next draw of the stream would find it.
TEST_F(SearchTest, ReseedsFromTheClockAtEverySearch) {
    FillRoom(1, "~LA PISTOLA");
    const std::int64_t t =
        TimeWhere(2, [](const std::vector<int>& d) { return d[0] <= 55 && d[1] > 55; });
    SearchAt(t);
    SearchAt(t);
    EXPECT_EQ(RoomSpec(1), "~LA PISTOLA");
}

TEST_F(SearchTest, NothingFoundWhenNothingIsHidden) {
    for (const std::string room : {"IL DUCA|LA PISTOLA", ""}) {
        SCOPED_TRACE(room);
        EmptyRooms();
        FillRoom(1, room);
        SearchAt(0);
        EXPECT_EQ(Row(7), "     Non hai trovato niente di interessante.");
        EXPECT_EQ(Row(8), "");
        EXPECT_EQ(RoomSpec(1), room);
    }
}

// Searches at successive hundredths of a second find the one hidden item 44 times in 100.
TEST_F(SearchTest, FindsFortyFourTimesInAHundred) {
    constexpr int Searches = 10'000;
    FillRoom(1, "~LA PISTOLA");
    int found = 0;
    for (int i = 0; i < Searches; ++i) {
        State().roomItems[1][1].visible = 0;
        SearchAt(360'000 + i);
        found += State().roomItems[1][1].visible;
    }
    EXPECT_NEAR(found / static_cast<double>(Searches), 0.44, 0.012);
}

}  // namespace
}  // namespace mistero::testing
