// Reading the answer to a numbered list, and the conversion it rests on.
#include "ui/list_question.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "actions/action_fixture.h"
#include "console/whole_number.h"

namespace mistero::testing {
namespace {

// Puts typed lines through the whole-number conversion and through a numbered-list question. Keys
// are queued on the platform first, the question is written at a known row, and the reader then
// takes its answer from the queue. Results are judged by the returned number, the keys still
// queued and the text left on the screen.
constexpr std::int64_t Saturated = std::numeric_limits<std::int64_t>::max();

// The two results can differ because only the first two characters decide the choice: with m 15,
// "123" converts to 123 but chooses 12, and "$1F" converts to 31 but chooses 1.
struct ChoiceCase {
    std::string typed;
    std::optional<std::int64_t> parsed;  // the whole line converted
    int m;
    std::optional<int> chosen;  // nothing: asked again
};

// Quotes keep blanks visible in failure messages, so " 5" and "5" can be told apart.
std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) {
    return os << '"' << c.typed << "\" m=" << c.m;
}

class ListChoiceTest : public ActionTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The prompt stands on row 12; a rejected answer is followed by "0", which must then be
// read at the same place.
TEST_P(ListChoiceTest, AcceptsOnlyWholeNumbersFromZeroToM) {
    const ChoiceCase& c = GetParam();
    // Twenty nines overflow 64 bits, and the conversion must then give the largest value, not
    // nothing.
    EXPECT_EQ(ParseWholeNumber(c.typed), c.parsed);

    Console& con = game.console;
    con.MoveCursor(1, 12);
    WriteListQuestion(con, "Che cosa prendi", c.m);
    platform.Type(c.typed);
    platform.Enter();
    platform.Type("0");
    platform.Enter();
    // Column 33 counts from 1, so the echoed answer starts at index 32 of the row text.
    const int answer = ReadListChoice(game, c.m, 33);

    if (c.chosen) {
        EXPECT_EQ(answer, *c.chosen);
        // The two keys left are the spare "0" and its Enter.
        EXPECT_EQ(platform.KeysLeft(), 2u) << "read more than one line";
        EXPECT_EQ(RowText(Screen(), 12).substr(32, c.typed.size()), c.typed);
    } else {
        // 0 is also a valid answer, so only the empty queue below proves that the second line was
        // read.
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(platform.KeysLeft(), 0u) << "the rejected line was accepted";
        EXPECT_EQ(RowText(Screen(), 12)[32], '0');
    }
    // One row down in both cases: after a rejected line the cursor must have returned to row 12.
    EXPECT_EQ(con.CursorRow(), 13);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ListChoiceTest,
    ::testing::Values(ChoiceCase{"7", 7, 9, 7}, ChoiceCase{"9", 9, 9, 9}, ChoiceCase{"0", 0, 9, 0},
                      ChoiceCase{" 5", 5, 9, 5}, ChoiceCase{"+3", 3, 9, 3},
                      ChoiceCase{"07", 7, 9, 7}, ChoiceCase{"-0", 0, 9, 0},
                      ChoiceCase{"-1", -1, 9, std::nullopt}, ChoiceCase{"$A", 10, 15, 10},
                      ChoiceCase{"$f", 15, 15, 15}, ChoiceCase{"$1F", 31, 15, 1},
                      ChoiceCase{"$", std::nullopt, 15, std::nullopt},
                      ChoiceCase{"+", std::nullopt, 9, std::nullopt},
                      ChoiceCase{"AB", std::nullopt, 9, std::nullopt},
                      ChoiceCase{"", std::nullopt, 9, std::nullopt},
                      ChoiceCase{"1 ", std::nullopt, 9, std::nullopt},
                      ChoiceCase{"  7", 7, 9, std::nullopt},  // two blanks are all that count
                      ChoiceCase{"10", 10, 9, std::nullopt}, ChoiceCase{"123", 123, 15, 12},
                      ChoiceCase{"123", 123, 11, std::nullopt},
                      ChoiceCase{"12x", std::nullopt, 15, 12},
                      ChoiceCase{"99999999999999999999", Saturated, 15, std::nullopt}));

using ListAnswerTest = ActionTest;

TEST_F(ListAnswerTest, TypesTheNextAnswerOverTheRejectedOne) {
    Console& con = game.console;
    con.MoveCursor(1, 5);
    WriteListQuestion(con, "Che cosa nascondi", 4);
    platform.Type("x9");
    platform.Enter();
    platform.Type("3");
    platform.Enter();
    EXPECT_EQ(ReadListChoice(game, 4, 35), 3);
    // The 3 replaces the x but the old 9 stays, so the row shows 39 while the answer is 3.
    EXPECT_EQ(Row(5), "     Che cosa nascondi [0..4] ?   39");
}

}  // namespace
}  // namespace mistero::testing
