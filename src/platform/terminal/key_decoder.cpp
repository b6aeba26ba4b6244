// The key decoder: plain bytes, UTF-8 characters and escape sequences to PC key reports.
#include "platform/terminal/key_decoder.h"

#include <optional>
#include <string_view>
#include <utility>

#include "console/cp437.h"

namespace mistero {
namespace {

// Control bytes of the terminal's own that stand for no key code: ETX (Ctrl+C) is the
// keyboard break, DEL is what most terminals send for Backspace. ESC, which also starts
// the escape sequences, is the Escape key's code.
constexpr std::uint8_t CtrlC = 3;
constexpr std::uint8_t Del = 127;
constexpr std::size_t MaxSequence = 4096;  // a runaway sequence is dropped there

// The VT220 "ESC [ n ~" numbers, with rxvt's Home and End; the same numbers come with
// rxvt's modifier finals "^", "$" and "@". Others (200 and 201, the bracketed-paste
// markers, among them) are no key.
struct NumberedKey {
    int number;
    KeyPress key;
};
// clang-format off
constexpr NumberedKey TildeKeys[] = {
    {1, Extended(key::Home)},   {7, Extended(key::Home)},    {2, Extended(key::Insert)},
    {3, Extended(key::Delete)}, {4, Extended(key::End)},     {8, Extended(key::End)},
    {5, Extended(key::PageUp)}, {6, Extended(key::PageDown)},
    {11, Extended(key::Function(1))}, {12, Extended(key::Function(2))},
    {13, Extended(key::Function(3))}, {14, Extended(key::Function(4))},
    {15, Extended(key::Function(5))}, {17, Extended(key::Function(6))},
    {18, Extended(key::Function(7))}, {19, Extended(key::Function(8))},
    {20, Extended(key::Function(9))}, {21, Extended(key::Function(10))},
    {23, Extended(key::Function(11))}, {24, Extended(key::Function(12))},
};
// clang-format on

std::optional<KeyPress> TildeKey(int n) {
    for (const auto& k : TildeKeys) {
        if (k.number == n) return k.key;
    }
    return std::nullopt;
}

// The final letter of "ESC [ ..." or "ESC O ..." that names a cursor or function key.
std::optional<KeyPress> LetterKey(char final) {
    switch (final) {
        case 'A':
        case 'a':
            return Extended(key::Up);
        case 'B':
        case 'b':
            return Extended(key::Down);
        case 'C':
        case 'c':
            return Extended(key::Right);
        case 'D':
        case 'd':
            return Extended(key::Left);
        case 'H':
            return Extended(key::Home);
        case 'F':
            return Extended(key::End);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return Extended(key::Function(final - 'P' + 1));
        default:
            return std::nullopt;
    }
}

std::optional<KeyPress> CsiKey(std::string_view params, char final) {
    if (!params.empty() && (params[0] < '0' || params[0] > ';')) return std::nullopt;  // private
    int n = -1;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        n = (n < 0 ? 0 : n * 10) + (c - '0');
        if (n > 999) return std::nullopt;
    }
    if (final == '~' || final == '^' || final == '$' || (final == '@' && n > 0)) return TildeKey(n);
    if (final == 'Z') return Extended(key::ShiftTab);
    return LetterKey(final);
}

// "ESC O x": cursor and function keys, and the numeric keypad in application mode.
std::optional<KeyPress> Ss3Key(char final) {
    if (final == 'M') return Char(key::Enter);
    if (final >= 'p' && final <= 'y') return Char(static_cast<std::uint8_t>('0' + (final - 'p')));
    constexpr std::string_view Keypad = "j*k+l,m-n.o/X=";
    for (std::size_t i = 0; i < Keypad.size(); i += 2) {
        if (Keypad[i] == final) return Char(static_cast<std::uint8_t>(Keypad[i + 1]));
    }
    return LetterKey(final);
}

bool IsPrintable(std::uint8_t b) {
    return b >= 0x20 && b < Del;
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8, std::vector<KeySequence> known) : utf8_(utf8) {
    for (auto& sequence : known) {
        if (sequence.bytes.size() >= 2 && sequence.bytes[0] == key::Escape) {
            known_.push_back(std::move(sequence));
        }
    }
}

void KeyDecoder::Feed(std::uint8_t byte, std::vector<KeyInput>& out) {
    if (pending_.empty()) {
        FeedPlain(byte, out);
    } else if (static_cast<std::uint8_t>(pending_[0]) == key::Escape) {
        FeedEscape(byte, out);
    } else {
        FeedUtf8(byte, out);
    }
}

void KeyDecoder::Expire(std::vector<KeyInput>& out) {
    if (pending_.size() == 1 && static_cast<std::uint8_t>(pending_[0]) == key::Escape) {
        out.push_back({KeyInput::Kind::Key, Char(key::Escape)});
    }
    pending_.clear();
}

void KeyDecoder::FeedPlain(std::uint8_t byte, std::vector<KeyInput>& out) {
    auto key = [&](std::uint8_t c) { out.push_back({KeyInput::Kind::Key, Char(c)}); };
    switch (byte) {
        case 0:
            return;  // would read as the prefix of an extended key
        case CtrlC:
            out.push_back({KeyInput::Kind::Break, {}});
            return;
        case '\r':
        case '\n':
            key(key::Enter);
            return;
        case Del:
        case key::Backspace:
            key(key::Backspace);
            return;
        case key::Escape:
            pending_.assign(1, static_cast<char>(key::Escape));
            return;
        default:
            break;
    }
    if (byte < 0x80) {
        key(byte);
    } else if (utf8_) {
        if (byte >= 0xC2 && byte <= 0xF4) {
            pending_.assign(1, static_cast<char>(byte));
            utf8Length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        }
    } else if (byte >= 0xA0) {
        if (auto c = UnicodeToCp437(byte)) key(*c);
    }
}

void KeyDecoder::FeedUtf8(std::uint8_t byte, std::vector<KeyInput>& out) {
    if ((byte & 0xC0) != 0x80) {  // the character broke off: drop it, the byte starts anew
        pending_.clear();
        FeedPlain(byte, out);
        return;
    }
    pending_.push_back(static_cast<char>(byte));
    if (pending_.size() < utf8Length_) return;
    std::size_t i = 0;
    const char32_t u = DecodeUtf8(pending_, i);
    pending_.clear();
    if (auto c = UnicodeToCp437(u); c && *c != 0) out.push_back({KeyInput::Kind::Key, Char(*c)});
}

void KeyDecoder::FeedEscape(std::uint8_t byte, std::vector<KeyInput>& out) {
    if (pending_.size() == 1 && !IsPrintable(byte)) {
        // ESC then a control key (also ESC ESC): the Escape key, then that key.
        pending_.clear();
        out.push_back({KeyInput::Kind::Key, Char(key::Escape)});
        FeedPlain(byte, out);
        return;
    }
    pending_.push_back(static_cast<char>(byte));
    bool longer = false;
    for (const auto& sequence : known_) {
        if (sequence.bytes == pending_) {
            pending_.clear();
            out.push_back({KeyInput::Kind::Key, sequence.key});
            return;
        }
        longer = longer || sequence.bytes.starts_with(pending_);
    }
    if (longer) return;
    KeyPress key{};
    bool isKey = false;
    switch (ParseEscape(key, isKey)) {
        case Verdict::Incomplete:
            return;
        case Verdict::Complete:
            pending_.clear();
            if (isKey) out.push_back({KeyInput::Kind::Key, key});
            return;
        case Verdict::Drop:
            pending_.clear();
            // A control byte cut the sequence short: it is a key of its own.
            if (!IsPrintable(byte)) FeedPlain(byte, out);
            return;
    }
}

KeyDecoder::Verdict KeyDecoder::ParseEscape(KeyPress& key, bool& isKey) const {
    const std::string_view s = pending_;
    if (s.size() > MaxSequence) return Verdict::Drop;
    const char introducer = s[1];
    auto found = [&](std::optional<KeyPress> k) {
        isKey = k.has_value();
        if (k) key = *k;
        return Verdict::Complete;
    };
    if (introducer == 'h' || introducer == 'H') return found(Extended(key::F1));  // Alt+H: help
    if (introducer == '[') {
        if (s.size() == 2) return Verdict::Incomplete;
        if (s[2] == '[') {  // Linux console: ESC [ [ A .. E are F1 .. F5
            if (s.size() == 3) return Verdict::Incomplete;
            if (s[3] >= 'A' && s[3] <= 'E') {
                return found(Extended(key::Function(s[3] - 'A' + 1)));
            }
            return Verdict::Drop;
        }
        bool intermediate = false;
        for (std::size_t i = 2; i < s.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(s[i]);
            const bool last = i + 1 == s.size();
            if (b >= 0x30 && b <= 0x3F && !intermediate) continue;
            // rxvt ends its shifted keys with "$", which is otherwise an intermediate byte.
            if (b == '$' && last && i > 2 && !intermediate) {
                return found(CsiKey(s.substr(2, i - 2), '$'));
            }
            if (b >= 0x20 && b <= 0x2F) {
                intermediate = true;
                continue;
            }
            if (b >= 0x40 && b <= 0x7E && last) {
                if (intermediate) return found(std::nullopt);
                return found(CsiKey(s.substr(2, i - 2), static_cast<char>(b)));
            }
            return Verdict::Drop;
        }
        return Verdict::Incomplete;
    }
    if (introducer == 'O') {
        for (std::size_t i = 2; i < s.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(s[i]);
            if ((b >= '0' && b <= '9') || b == ';') continue;  // modifiers, as some terminals send
            if (b >= 0x40 && b <= 0x7E) return found(Ss3Key(static_cast<char>(b)));
            return Verdict::Drop;
        }
        return Verdict::Incomplete;
    }
    return Verdict::Drop;  // Alt with another key
}

}  // namespace mistero
