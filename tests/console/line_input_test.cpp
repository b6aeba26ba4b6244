// Key reading and line input: extended keys, the echoed line, the re-read of a number.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/game_fixture.h"

namespace mistero::testing {
namespace {

// Two key presses give three results: 0, the scan code, then 'a'. A caller that gets 0 has to call
// GetKey again, or it would take the scan code for a typed character.
TEST(GetKey, ExtendedKeyGivesZeroThenItsScanCode) {
    ScriptedPlatform platform;
    Console console(platform);
    platform.Key(Extended(key::F1));
    platform.Key(Char('a'));
    EXPECT_EQ(console.GetKey(), 0);
    EXPECT_TRUE(console.KeyWaiting());  // the scan code is there at once
    EXPECT_EQ(console.GetKey(), key::F1);
    EXPECT_EQ(console.GetKey(), 'a');
    EXPECT_EQ(platform.KeysLeft(), 0U);
}

// A line typed at column 10 of row 5, after a prompt in columns 1 to 9.
TEST(ReadText, EchoEditingAndResult) {
    struct Case {
        const char* what;
        std::vector<KeyPress> keys;
        // The limit passed to ReadText. It cuts the returned text, not the echo: with 3, ABCDEF
        // returns ABC but stays on screen whole.
        std::size_t n;
        std::string result;
        std::vector<std::string> rows;  // rows 5, 6, ... as shown, trimmed
        // The cursor's row after Enter, one below the row it stood on, which may be lower than the
        // last row with text.
        int endRow;
    };
    // The cast keeps codes above 127 positive where char is signed.
    auto typed = [](std::string_view text) {
        std::vector<KeyPress> keys;
        for (char c : text) keys.push_back(Char(static_cast<std::uint8_t>(c)));
        return keys;
    };
    auto join = [](std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string prompt = "PROMPT : ";
    // The prompt takes 9 columns, so columns 10 to 80 hold 71 characters.
    const std::string long71(71, 'A');  // fills row 5 from column 10
    // Used by the wrapping case: X and Y go to row 6, three Backspaces remove Y, X and the last A,
    // and Z lands in column 80. That leaves 70 A's and Z on row 5 and the cursor on row 6, so
    // Enter ends on row 7. With 130 C's, the 127 kept split into 71 and 56.
    const std::string long70(70, 'A');
    const Case cases[] = {
        {"echo, Enter goes to the next row", typed("AB\r"), 10, "AB", {prompt + "AB"}, 6},
        {"Backspace deletes the last character", typed("ABC\b\bD\r"), 10, "AD", {prompt + "AD"}, 6},
        {"Backspace on an empty line keeps the prompt",
         typed("\b\bA\r"),
         10,
         "A",
         {prompt + "A"},
         6},
        {"Escape deletes the line", typed("ABC\x1bXY\r"), 10, "XY", {prompt + "XY"}, 6},
        {"extended keys, Tab and other control keys are ignored",
         join(join(typed("A"),
                   {Extended(key::Left), Extended(key::F1), Char(key::Tab), Char(127), Char(1)}),
              typed("B\r")),
         10,
         "AB",
         {prompt + "AB"},
         6},
        {"only the first n characters are returned, all are shown",
         typed("ABCDEF\r"),
         3,
         "ABC",
         {prompt + "ABCDEF"},
         6},
        {"a line that wraps, then Backspace back over the row's end",
         typed(long71 + "XY\b\b\bZ\r"),
         200,
         long70 + "Z",
         {prompt + long70 + "Z"},
         7},
        {"at most 127 characters are kept and shown",
         typed(std::string(130, 'C') + "\r"),
         200,
         std::string(127, 'C'),
         {prompt + std::string(71, 'C'), std::string(56, 'C')},
         7},
        {"code page 437 characters are echoed",
         {Char(0x8A), Char('\r')},
         10,
         "\x8A",
         {prompt + "è"},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        for (const KeyPress& k : c.keys) platform.Key(k);
        Console console(platform);
        console.MoveCursor(1, 5);
        console.WriteText(prompt);
        EXPECT_EQ(console.ReadText(c.n), c.result);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(RowTrimmed(console.Image(), 5 + static_cast<int>(i)), c.rows[i]);
        }
        // The row below the expected text must be blank: it catches characters that Backspace or
        // Escape failed to wipe after a wrap.
        EXPECT_EQ(RowTrimmed(console.Image(), 5 + static_cast<int>(c.rows.size())), "");
        EXPECT_EQ(console.CursorColumn(), 1);
        EXPECT_EQ(console.CursorRow(), c.endRow);
    }
}

// A line that is not a whole number is wiped and read again behind the same prompt.
TEST(ReadNumber, ReReadsUntilAWholeNumber) {
    struct Case {
        const char* what;
        // Row 5 leaves room below; row 25 makes Enter scroll, so the prompt moves while it is
        // still needed for the next try.
        int promptRow;
        std::string typed;
        std::int64_t result;
        int shownOnRow;  // where the prompt and the accepted number end up
    };
    // Thirty nines exceed the 19 digits of this limit, so the result stops at Max instead of
    // wrapping round or being asked again.
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {"a number at once", 5, "42\r", 42, 5},
        {"letters, an empty line and a number with a tail, then a number", 5, "abc\r\r12x\r42\r",
         42, 5},
        {"a long rejected line wrapping past the row's end", 5, std::string(90, 'x') + "\r7\r", 7,
         5},
        {"too large for the type: saturated", 5, std::string(30, '9') + "\r", Max, 5},
        {"blanks after the digits", 5, "9  \r", 9, 5},
        {"a line of blanks only, then a number", 5, "   \r9 \r", 9, 5},
        {"a blank inside the number", 5, "1 2\r42\r", 42, 5},
        // Enter on the bottom row scrolls the prompt up one row.
        {"on the bottom row", 25, "abc\r42\r", 42, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPlatform platform;
        // Holds the rejected lines and the accepted one in a single script; ReadNumber has to work
        // through them in one call.
        platform.Type(c.typed);
        Console console(platform);
        console.MoveCursor(1, c.promptRow);
        console.WriteText("NUMERO : ");
        EXPECT_EQ(console.ReadNumber(), c.result);
        // The screen keeps the digits as typed, so the saturated case shows thirty nines and not
        // the value returned.
        const std::string echo = c.result == Max ? std::string(30, '9') : std::to_string(c.result);
        EXPECT_EQ(RowTrimmed(console.Image(), c.shownOnRow), "NUMERO : " + echo);
        // Rejected input must leave no trace. The 90 x's behind the 9-character prompt fill row 5
        // and put 19 on row 6, and both parts have to go.
        for (int row = 1; row <= ScreenRows; ++row) {
            if (row != c.shownOnRow) {
                EXPECT_EQ(RowTrimmed(console.Image(), row), "") << row;
            }
        }
        EXPECT_EQ(console.CursorColumn(), 1);
        // For the bottom-row case, the first Enter scrolls the prompt from row 25 to 24 and the
        // second moves the cursor to 25 without scrolling, so the prompt stays on 24.
        EXPECT_EQ(console.CursorRow(), std::min(c.shownOnRow + 1, ScreenRows));
    }
}

}  // namespace
}  // namespace mistero::testing
