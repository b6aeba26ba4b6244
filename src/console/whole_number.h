// Turning a typed text into a whole number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mistero {

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits,
// and nothing after them. Anything else gives no number. A value beyond the range of
// the type saturates, so it matches no listed number.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);

}  // namespace mistero
