// The text-to-number conversion shared by list answers and the accusation.
#include "console/whole_number.h"

#include <limits>

namespace mistero {
namespace {

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // A hexadecimal letter in base 10 has a value of 10 or more and is refused here; -1 passes
    // through unchanged.
    return v < base ? v : -1;
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // The sign comes before the "$": "-$1F" gives -31.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // A blank text, a lone sign or a lone "$" has no digits and is no number.
    if (i == text.size()) return std::nullopt;
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i], base);
        if (d < 0) return std::nullopt;
        // Testing before multiplying avoids overflow. Once at Max the value stays there, while
        // later characters are still checked.
        value = value > (Max - d) / base ? Max : value * base + d;
    }
    // The value is at most Max, so negating it cannot overflow.
    return negative ? -value : value;
}

}  // namespace mistero
