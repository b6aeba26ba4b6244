// Outside text made safe to print on a terminal.
#include "platform/native/printable.h"

namespace mistero {

std::string Printable(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xe9 would be negative and index before the start
        // of Hex.
        const auto byte = static_cast<unsigned char>(ch);
        // Doubled, so that a literal \x1b in the text stays distinct from an escaped ESC byte.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += ch;
        } else {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0f];
        }
    }
    return out;
}

std::string Quoted(std::string_view text) {
    // The dots come on top of the limit: 200 bytes pass whole, 201 become 203.
    if (text.size() <= MostQuoted) return std::string(text);
    return std::string(text.substr(0, MostQuoted)) + "...";
}

}  // namespace mistero
