// Outside text in messages: nothing but printable ASCII reaches the terminal.
#include "platform/native/printable.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

// Checks Printable on a table of strings, each row pairing raw text with the exact output
// expected. One parameterized test compares the two, so a new case needs only a new row.
struct PrintableCase {
    const char* what;
    // A std::string, not a char pointer, so that a case can hold a NUL byte.
    std::string text;
    std::string shown;
};

class PrintableText : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableText, EscapesEveryByteThatIsNotPrintableAscii) {
    EXPECT_EQ(Printable(GetParam().text), GetParam().shown);
}

// The literal after \x9b is split because a hex escape would also swallow the 2. A backslash is
// doubled, so typed \x1b stays distinct from an escaped ESC byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableText,
    ::testing::Values(PrintableCase{"PlainKept", "unknown terminal type \"xterm-256color\" (TERM)",
                                    "unknown terminal type \"xterm-256color\" (TERM)"},
                      PrintableCase{"TitleSequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
                      PrintableCase{"ClearAndColour", "\x1b[2J\x1b[31m", "\\x1b[2J\\x1b[31m"},
                      PrintableCase{"NewlineAndDelete", "a\nb\x7f", "a\\x0ab\\x7f"},
                      PrintableCase{"EightBitControlAndUtf8",
                                    "\x9b"
                                    "2J \xc3\xa8",
                                    "\\x9b2J \\xc3\\xa8"},
                      PrintableCase{"BackslashDoubled", "a\\x1b", "a\\\\x1b"},
                      PrintableCase{"NulKept", std::string("a\0b", 3), "a\\x00b"}),
    mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero
