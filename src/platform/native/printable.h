// Outside text made safe to print on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mistero {

// The text with every byte that is not printable ASCII written as \xNN (a backslash itself
// as \\), so that a message carrying outside text, such as the value of TERM, can never
// send the terminal a control sequence.
std::string Printable(std::string_view text);

// The outside text a message quotes, cut to its first MostQuoted bytes with "..." after, so
// that a huge value (a TERM of 100,000 characters) cannot flood the message.
constexpr std::size_t MostQuoted = 200;
std::string Quoted(std::string_view text);

}  // namespace mistero
