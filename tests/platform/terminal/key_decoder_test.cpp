// The key decoder, as one table of byte strings and the key reports they give.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/keys.h"

namespace mistero {
namespace {

KeyInput K(KeyPress k) {
    return {KeyInput::Kind::Key, k};
}
KeyInput C(char c) {
    return K(Char(static_cast<std::uint8_t>(c)));
}
KeyInput X(std::uint8_t scan) {
    return K(Extended(scan));
}
const KeyInput Break{KeyInput::Kind::Break, {}};

struct Case {
    std::string bytes;
    std::vector<KeyInput> expected;
    bool expire = false;  // the wait for more bytes runs out at the end
    bool utf8 = true;
};

const std::vector<Case> Cases = {
    // Ordinary keys.
    {"aZ5 ", {C('a'), C('Z'), C('5'), C(' ')}},
    {"\r\n", {C(key::Enter), C(key::Enter)}},
    {"\x7f\x08\t", {C(key::Backspace), C(key::Backspace), C(key::Tab)}},
    {"\x01", {C(1)}},
    {std::string(1, '\0') + "a", {C('a')}},
    {"\x03", {Break}},
    // UTF-8: one key per character, the code page 437 value; a character the set lacks is dropped.
    {"\xc3\xa8", {K(Char(0x8A))}},                         // è
    {"\xc2\xba\xc3\xa0", {K(Char(0xA7)), K(Char(0x85))}},  // º à
    {"\xe2\x82\xac"
     "a",
     {C('a')}},  // € has no place in the set
    {"\xf0\x9f\x98\x80"
     "b",
     {C('b')}},  // neither has an emoji
    {"\xc3"
     "a",
     {C('a')}},  // a broken character is dropped
    {"\xa8"
     "a",
     {C('a')}},  // a stray continuation byte too
    {"\xc3", {}, true},
    // Only the shortest form of a character counts: a longer one, a UTF-16 surrogate or
    // a code point past U+10FFFF is dropped like any broken character.
    {"\xe0\x81\x8e"
     "a",
     {C('a')}},  // "N" in three bytes
    {"\xf0\x80\x81\x8e"
     "a",
     {C('a')}},  // and in four
    {"\xe0\x9f\xbf"
     "a",
     {C('a')}},  // U+07FF in three bytes
    {"\xf0\x8f\xbf\xbf"
     "a",
     {C('a')}},  // U+FFFF in four bytes
    {"\xed\xa0\x80\xed\xbf\xbf"
     "a",
     {C('a')}},  // surrogates
    {"\xf4\x90\x80\x80"
     "a",
     {C('a')}},                                 // U+110000
    {"\xe0\x81\x8e\xc3\xa8", {K(Char(0x8A))}},  // the next character is whole
    // Latin-1 terminals.
    {"\xe8", {K(Char(0x8A))}, false, false},
    // Function keys in every common form.
    {"\x1bOP", {X(key::F1)}},
    {"\x1b[11~", {X(key::F1)}},
    {"\x1b[[A", {X(key::F1)}},
    {"\x1b[1P", {X(key::F1)}},
    {"\x1b[1;2P", {X(key::F1)}},
    {"\x1bh", {X(key::F1)}},  // Alt+H is a second help key
    {"\x1bOQ\x1bOR\x1bOS", {X(key::Function(2)), X(key::Function(3)), X(key::Function(4))}},
    {"\x1b[[E\x1b[15~", {X(key::Function(5)), X(key::Function(5))}},
    {"\x1b[17~\x1b[21~", {X(key::Function(6)), X(key::F10)}},
    {"\x1b[23~\x1b[24~", {X(key::F11), X(key::F12)}},
    // Cursor and editing keys.
    {"\x1b[A\x1bOB\x1b[C\x1bOD", {X(key::Up), X(key::Down), X(key::Right), X(key::Left)}},
    {"\x1b[1;5A\x1b[a", {X(key::Up), X(key::Up)}},  // modifiers are ignored
    {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {X(key::Home), X(key::Home), X(key::Home), X(key::Home)}},
    {"\x1b[F\x1b[4~\x1b[8~", {X(key::End), X(key::End), X(key::End)}},
    {"\x1b[5~\x1b[6~", {X(key::PageUp), X(key::PageDown)}},
    {"\x1b[2~\x1b[3~\x1b[3$\x1b[3;5~",
     {X(key::Insert), X(key::Delete), X(key::Delete), X(key::Delete)}},
    {"\x1b[Z", {X(key::ShiftTab)}},  // Shift+Tab
    // The numeric keypad in application mode.
    {"\x1bOq\x1bOy\x1bOM\x1bOk", {C('1'), C('9'), C(key::Enter), C('+')}},
    // Escape: alone after the wait, or before a control key.
    {"\x1b", {C(key::Escape)}, true},
    {"\x1b\x1b", {C(key::Escape), C(key::Escape)}, true},
    {"\x1b\r", {C(key::Escape), C(key::Enter)}},
    {"\x1b\x1b[A", {C(key::Escape), X(key::Up)}},
    // Unknown or unfinished sequences go whole, never as stray letters.
    {"\x1b[99~x", {C('x')}},
    {"\x1b[?1;2cx", {C('x')}},
    {"\x1b[1 qx", {C('x')}},
    {"\x1bOzx", {C('x')}},
    {"\x1bxy", {C('y')}},  // Alt with another letter
    {"\x1b[1;5", {}, true},
    {"\x1b[", {}, true},
    {"\x1bO", {}, true},
    {"\x1b[1\r", {C(key::Enter)}},
    {"\x1b[" + std::string(30, '1') + "~a", {C('a')}},
    {"\x1b[" + std::string(100, '1') + "~a", {C('a')}},
    {"\x1b[" + std::string(5000, ';') + "Aa", {C('a')}},  // swallowed to the final byte
    {"\x1bO" + std::string(5000, ';') + "Pa", {C('a')}},
    {"\x1b[" + std::string(5000, ';') + "\r", {C(key::Enter)}},
    // The terminal's replies are no keys, however they end and however long they are.
    {"\x1b]11;rgb:0000/0000/0000\x07"
     "a",
     {C('a')}},                                       // a colour, ended by BEL
    {"\x1b]11;rgb:0000/0000/0000\x1b\\a", {C('a')}},  // and by ST
    {"\x1bP1$r0m\x1b\\a", {C('a')}},                  // DCS
    {"\x1b_Gi=1;OK\x1b\\a", {C('a')}},                // APC
    {"\x1b^note\x07"
     "a",
     {C('a')}},  // PM
    {"\x1bXsos\x1b\\a", {C('a')}},
    {"\x1b]" + std::string(5000, '1') +
         "\x07"
         "a",
     {C('a')}},
    {"\x1b]11;rgb:00\r\x1b[A", {X(key::Up)}},  // an ESC inside starts anew
    {"\x1b]11;rgb:00\x1b\x1b[A", {X(key::Up)}},
    {"\x1b]11;rgb:00\x1b\r", {C(key::Enter)}},
    {"\x1b]11;\x03rgb\x07"
     "a",
     {Break, C('a')}},               // the break still gets through
    {"\x1b]11;rgb:0000", {}, true},  // an unfinished one goes when the wait runs out
    {"\x1b[?2004;1$ya", {C('a')}},   // mode reports
    {"\x1b[?1;2$ya", {C('a')}},
    {"\x1b[4;2$ya", {C('a')}},
    {"\x1b[M !!a", {C('a')}},  // an X10 mouse report
    {"\x1b[M#\x03\x7f"
     "a",
     {C('a')}},                                   // whatever its data bytes
    {"\x1b[<0;12;5Ma", {C('a')}},                 // an SGR one
    {"\x1b[1Ma", {C('a')}},                       // a numbered CSI M is no mouse report
    {"\x1bPa", {}, true},                         // Alt+Shift+P reads as a DCS
    {"\x1bpa\x1b[3$", {C('a'), X(key::Delete)}},  // Alt+P is as before
    // Bracketed paste: the markers are not keys, what is between them is.
    {"\x1b[200~ab\x1b[201~", {C('a'), C('b')}},
};

std::string Show(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        }
    }
    return shown;
}

std::vector<KeyInput> Decode(KeyDecoder& decoder, const std::string& bytes, bool expire) {
    std::vector<KeyInput> out;
    for (unsigned char c : bytes) decoder.Feed(c, out);
    if (expire) decoder.Expire(out);
    return out;
}

TEST(KeyDecoder, TableOfCases) {
    for (const auto& c : Cases) {
        KeyDecoder decoder(c.utf8);
        EXPECT_EQ(Decode(decoder, c.bytes, c.expire), c.expected) << "bytes: " << Show(c.bytes);
        EXPECT_FALSE(decoder.Pending()) << "bytes: " << Show(c.bytes);
    }
}

// Long sequences cost no more per byte than plain keys: each of these megabytes decodes to
// nothing, well within the bound even under the sanitizers. Reading each sequence afresh
// at every byte takes seconds for one of them even in an optimised build.
TEST(KeyDecoder, LongSequencesDecodeInLinearTime) {
    struct Stream {
        const char* name;
        std::string unit;
    };
    const std::vector<Stream> streams = {
        {"CSI parameters", "\x1b[" + std::string(4095, ';')},
        {"CSI intermediates", "\x1b[1" + std::string(4094, ' ')},
        {"SS3 parameters", "\x1bO" + std::string(4095, '1')},
        {"OSC strings", "\x1b]" + std::string(4094, '1') + "\x07"},
        {"DCS strings", "\x1bP" + std::string(4093, '$') + "\x1b\\"},
    };
    constexpr std::size_t Megabyte = std::size_t{1} << 20;
    for (const auto& stream : streams) {
        std::string bytes;
        while (bytes.size() < Megabyte) bytes += stream.unit;
        KeyDecoder decoder(true, {{"\x1b[15;2~", Extended(key::Function(5))}});
        const auto start = std::chrono::steady_clock::now();
        const auto out = Decode(decoder, bytes, true);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 2.0) << stream.name;
        EXPECT_EQ(out, std::vector<KeyInput>{}) << stream.name;
    }
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilItExpires) {
    KeyDecoder decoder(true);
    EXPECT_TRUE(Decode(decoder, "\x1b[1", false).empty());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(Decode(decoder, "1~", false), std::vector<KeyInput>{X(key::F1)});
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
    // A console that sends ESC [ M for F1, which no common form knows.
    KeyDecoder own(true, {{"\x1b[M", Extended(key::F1)}, {"\x1b[N", Extended(key::Function(2))}});
    EXPECT_EQ(Decode(own, "\x1b[M\x1b[N\x1b[A", false),
              (std::vector<KeyInput>{X(key::F1), X(key::Function(2)), X(key::Up)}));
    KeyDecoder common(true);
    EXPECT_TRUE(Decode(common, "\x1b[M", false).empty());
}

}  // namespace
}  // namespace mistero
