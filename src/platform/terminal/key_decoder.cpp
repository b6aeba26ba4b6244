// The key decoder: plain bytes, UTF-8 characters and escape sequences to PC key reports.
#include "platform/terminal/key_decoder.h"

#include <optional>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "console/key_meaning.h"

namespace mistero {
namespace {

// Control bytes of the terminal's own that stand for no key code: DEL is what most
// terminals send for Backspace. ESC, which also starts the escape sequences, is the Escape
// key's code.
constexpr std::uint8_t Bel = 7;
constexpr std::uint8_t Del = 127;
// The bytes of an escape sequence kept to tell its key by; a longer CSI is no key, and is
// only counted until its final byte, so that a runaway one costs no more than plain text.
// Control strings are never kept at all, however long, and go on until their terminator.
constexpr std::size_t MaxKept = 64;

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

// A key press as what it means: the keyboard break, or else the game's key. The terminal has
// no sound switch and no full screen, so F2 and F11 stay the game's keys.
void Press(KeyPress pc, std::vector<KeyInput>& out) {
    const KeyMeaning meaning = MeaningOfKey(pc);
    if (meaning.kind == KeyMeaning::Kind::Break) {
        out.push_back({KeyInput::Kind::Break, {}});
    } else {
        out.push_back({KeyInput::Kind::Key, meaning.key});
    }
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
    if (escape_ != Escape::None) {
        FeedEscape(byte, out);
    } else if (!pending_.empty()) {
        FeedUtf8(byte, out);
    } else {
        FeedPlain(byte, out);
    }
}

void KeyDecoder::Expire(std::vector<KeyInput>& out) {
    if (escape_ == Escape::Start && length_ == 1) {
        out.push_back({KeyInput::Kind::Key, Char(key::Escape)});
    }
    EndEscape();
}

void KeyDecoder::StartEscape() {
    pending_.assign(1, static_cast<char>(key::Escape));
    escape_ = Escape::Start;
    length_ = 1;
    matchingKnown_ = !known_.empty();
    intermediate_ = false;
    digitsOnly_ = true;
    mouseBytes_ = 0;
}

void KeyDecoder::EndEscape() {
    pending_.clear();
    escape_ = Escape::None;
    length_ = 0;
    matchingKnown_ = false;
}

void KeyDecoder::FeedPlain(std::uint8_t byte, std::vector<KeyInput>& out) {
    auto key = [&](std::uint8_t c) { Press(Char(c), out); };
    switch (byte) {
        case 0:
            return;  // would read as the prefix of an extended key
        case '\r':
        case '\n':
            key(key::Enter);
            return;
        case Del:
        case key::Backspace:
            key(key::Backspace);
            return;
        case key::Escape:
            StartEscape();
            return;
        default:
            break;
    }
    if (byte < 0x80) {
        key(byte);  // ETX among them, Ctrl+C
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
    if (pending_.size() == 1) {
        // The second byte's range rules out the longer forms of shorter characters, the
        // UTF-16 surrogates and anything past U+10FFFF. Such a character is dropped, and
        // the byte with it: it is now a stray continuation byte, as are the rest.
        const auto lead = static_cast<std::uint8_t>(pending_[0]);
        const std::uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const std::uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (byte < low || byte > high) {
            pending_.clear();
            return;
        }
    }
    pending_.push_back(static_cast<char>(byte));
    if (pending_.size() < utf8Length_) return;
    std::size_t i = 0;
    const char32_t u = DecodeUtf8(pending_, i);
    pending_.clear();
    if (auto c = UnicodeToCp437(u); c && *c != 0) out.push_back({KeyInput::Kind::Key, Char(*c)});
}

void KeyDecoder::FeedEscape(std::uint8_t byte, std::vector<KeyInput>& out) {
    if (length_ == 1 && !IsPrintable(byte)) {
        // ESC then a control key (also ESC ESC): the Escape key, then that key.
        EndEscape();
        out.push_back({KeyInput::Kind::Key, Char(key::Escape)});
        FeedPlain(byte, out);
        return;
    }
    ++length_;
    if (pending_.size() < MaxKept || matchingKnown_) pending_.push_back(static_cast<char>(byte));
    KeyPress key{};
    bool isKey = false;
    if (!matchingKnown_) {
        const Verdict verdict = StepEscape(byte, key, isKey, out);
        Finish(verdict, byte, key, isKey, out);
        return;
    }
    bool longer = false;
    for (const auto& sequence : known_) {
        if (sequence.bytes == pending_) {
            EndEscape();
            Press(sequence.key, out);
            return;
        }
        longer = longer || sequence.bytes.starts_with(pending_);
    }
    if (longer) return;
    // None of the terminal's own: read the bytes so far as a common form, once.
    matchingKnown_ = false;
    length_ = 1;
    Verdict verdict = Verdict::Incomplete;
    for (std::size_t i = 1; i < pending_.size(); ++i) {
        if (verdict != Verdict::Incomplete) {  // it ended before the last byte: no key
            EndEscape();
            return;
        }
        ++length_;
        verdict = StepEscape(static_cast<std::uint8_t>(pending_[i]), key, isKey, out);
    }
    Finish(verdict, byte, key, isKey, out);
}

void KeyDecoder::Finish(Verdict verdict, std::uint8_t byte, KeyPress key, bool isKey,
                        std::vector<KeyInput>& out) {
    switch (verdict) {
        case Verdict::Incomplete:
            return;
        case Verdict::Complete:
            EndEscape();
            if (isKey) Press(key, out);
            return;
        case Verdict::Drop:
            EndEscape();
            // A control byte cut the sequence short: it is a key of its own.
            if (!IsPrintable(byte)) FeedPlain(byte, out);
            return;
        case Verdict::Restart:
            if (IsPrintable(byte)) {
                StartEscape();
                FeedEscape(byte, out);
            } else {  // the ESC goes with the string, the control byte is a key of its own
                EndEscape();
                FeedPlain(byte, out);
            }
            return;
    }
}

KeyDecoder::Verdict KeyDecoder::StepEscape(std::uint8_t byte, KeyPress& key, bool& isKey,
                                           std::vector<KeyInput>& out) {
    auto found = [&](std::optional<KeyPress> k) {
        isKey = k.has_value();
        if (k) key = *k;
        return Verdict::Complete;
    };
    switch (escape_) {
        case Escape::Start:
            switch (byte) {
                case 'h':
                case 'H':
                    return found(Extended(key::AltLetter('H' - 'A')));  // Alt+H
                case '[':
                    escape_ = Escape::Csi;
                    return Verdict::Incomplete;
                case 'O':
                    escape_ = Escape::Ss3;
                    return Verdict::Incomplete;
                case 'P':
                case 'X':
                case ']':
                case '^':
                case '_':
                    // DCS, SOS, OSC, PM and APC (ECMA-48) open control strings, which
                    // only the terminal sends, in its replies; Alt+Shift+P, X and Alt with
                    // "]", "^" or "_" give the same bytes and are lost to them.
                    escape_ = Escape::String;
                    return Verdict::Incomplete;
                default:
                    return Verdict::Drop;  // Alt with another key
            }
        case Escape::Csi:
            return StepCsi(byte, key, isKey);
        case Escape::LinuxConsole:  // ESC [ [ A .. E are F1 .. F5
            if (byte >= 'A' && byte <= 'E') return found(Extended(key::Function(byte - 'A' + 1)));
            return Verdict::Drop;
        case Escape::Ss3:
            if ((byte >= '0' && byte <= '9') || byte == ';') {
                return Verdict::Incomplete;  // modifiers, as some terminals send
            }
            if (byte >= 0x40 && byte <= 0x7E) {
                if (length_ > pending_.size()) return found(std::nullopt);  // a runaway one
                return found(Ss3Key(static_cast<char>(byte)));
            }
            return Verdict::Drop;
        case Escape::Mouse:  // the data bytes can be anything, controls among them
            return --mouseBytes_ == 0 ? found(std::nullopt) : Verdict::Incomplete;
        case Escape::String:
        case Escape::StringEsc:
            return StepString(byte, out);
        case Escape::None:
            break;
    }
    return Verdict::Drop;
}

KeyDecoder::Verdict KeyDecoder::StepCsi(std::uint8_t byte, KeyPress& key, bool& isKey) {
    const std::size_t at = length_ - 1;  // the byte's place in the sequence
    const bool kept = length_ <= pending_.size();
    auto found = [&](char final) {
        // A sequence too long to be kept is no key.
        std::optional<KeyPress> k;
        if (kept && !intermediate_) k = CsiKey(std::string_view(pending_).substr(2, at - 2), final);
        isKey = k.has_value();
        if (k) key = *k;
        return Verdict::Complete;
    };
    if (at == 2 && byte == '[') {
        escape_ = Escape::LinuxConsole;
        return Verdict::Incomplete;
    }
    if (at == 2 && byte == 'M') {  // an X10 mouse report: three data bytes follow
        escape_ = Escape::Mouse;
        mouseBytes_ = 3;
        return Verdict::Incomplete;
    }
    if (byte >= 0x30 && byte <= 0x3F && !intermediate_) {
        digitsOnly_ = digitsOnly_ && byte <= '9';
        return Verdict::Incomplete;
    }
    // rxvt ends its shifted keys "ESC [ n $". After other parameters "$" is an intermediate
    // byte, as in the terminal's mode reports "ESC [ ? n ; m $ y".
    if (byte == '$' && at > 2 && !intermediate_ && digitsOnly_) return found('$');
    if (byte >= 0x20 && byte <= 0x2F) {
        intermediate_ = true;
        return Verdict::Incomplete;
    }
    if (byte >= 0x40 && byte <= 0x7E) return found(static_cast<char>(byte));
    return Verdict::Drop;
}

KeyDecoder::Verdict KeyDecoder::StepString(std::uint8_t byte, std::vector<KeyInput>& out) {
    if (escape_ == Escape::StringEsc) {
        // ESC \ ends the string; ESC and anything else drops it, and the ESC begins anew.
        return byte == '\\' ? Verdict::Complete : Verdict::Restart;
    }
    switch (byte) {
        case Bel:  // xterm's short terminator
            return Verdict::Complete;
        case key::Escape:
            escape_ = Escape::StringEsc;
            return Verdict::Incomplete;
        case key::CtrlC:  // the keyboard break is not lost in a string that never ends
            Press(Char(byte), out);
            return Verdict::Incomplete;
        default:
            return Verdict::Incomplete;
    }
}

}  // namespace mistero
