// The browser's key values as the PC's codes, and what the browser keeps for itself.
#include "platform/web/page_keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mistero {

// Shown on a failure as what the page does and the PC's code.
static void PrintTo(const PageKey& k, std::ostream* os) {
    constexpr const char* Kinds[] = {"browser", "dropped",     "key",
                                     "break",   "full screen", "sound switch"};
    *os << Kinds[static_cast<int>(k.kind)];
    if (k.kind == PageKey::Kind::Key) {
        *os << (k.press.extended ? " extended " : " character ") << int{k.press.code};
    }
}

namespace {

TEST(PageKeysTest, BrowserKeysAsThePcReportedThem) {
    using Kind = PageKey::Kind;
    struct Case {
        PageKeyEvent event;
        PageKey want;
    };
    const PageKey browser{};
    const PageKey dropped{Kind::Dropped, {}};
    const Case cases[] = {
        {{"a", "KeyA"}, {Kind::Key, Char('a')}},
        {{"è", "BracketLeft"}, {Kind::Key, Char(138)}},
        {{"€", "KeyE"}, dropped},  // not in code page 437
        {{"Enter", "Enter"}, {Kind::Key, Char(key::Enter)}},
        {{"F1", "F1"}, {Kind::Key, Extended(key::F1)}},
        {{"Tab", "Tab", true}, {Kind::Key, Extended(key::ShiftTab)}},
        {{"h", "KeyH", false, false, true}, {Kind::Key, Extended(key::F1)}},  // Alt+H, the help
        {{"˙", "KeyH", false, false, true}, {Kind::Key, Extended(key::F1)}},  // a Mac's Alt+H
        {{"q", "KeyQ", false, false, true}, {Kind::Key, Extended(key::AltLetter('q' - 'a'))}},
        {{"ArrowLeft", "ArrowLeft", false, false, true}, dropped},  // the browser's back
        {{"c", "KeyC", false, true}, {Kind::Break, {}}},
        {{"l", "KeyL", false, true}, browser},                       // Ctrl+L stays the browser's
        {{"@", "KeyQ", false, true, true}, {Kind::Key, Char('@')}},  // AltGr
        {{"a", "KeyA", false, false, false, true}, browser},         // Meta+A
        {{"F11", "F11"}, {Kind::FullScreen, {}}},
        {{"F2", "F2"}, {Kind::SoundSwitch, {}}},
        {{"F2", "F2", true}, {Kind::SoundSwitch, {}}},  // Shift+F2
        {{"F2", "F2", false, true}, browser},           // Ctrl+F2
        {{"F2", "F2", false, false, true}, dropped},    // Alt+F2
        {{"Shift", "ShiftLeft", true}, browser},
        {{"Dead", "BracketLeft"}, browser},
        {{"", ""}, browser},
        {{"A", "KeyA", true}, {Kind::Key, Char('A')}},
        {{" ", "Space"}, {Kind::Key, Char(' ')}},
        {{"Tab", "Tab"}, {Kind::Key, Char(key::Tab)}},
        {{"H", "KeyH", true, false, true}, {Kind::Key, Extended(key::F1)}},   // Alt+Shift+H
        {{"h", "KeyJ", false, false, true}, {Kind::Key, Extended(key::F1)}},  // Alt+H on Dvorak
        {{"H", "KeyJ", true, false, true}, {Kind::Key, Extended(key::F1)}},   // Alt+Shift+H too
        {{"й", "KeyQ", false, false, true}, {Kind::Key, Extended(key::AltLetter('q' - 'a'))}},
        {{"1", "Digit1", false, false, true}, dropped},            // Alt+1: no code on the PC
        {{"C", "KeyC", true, true}, {Kind::Break, {}}},            // Ctrl+Shift+C
        {{"с", "KeyC", false, true}, {Kind::Break, {}}},           // Ctrl+C on a Cyrillic layout
        {{"c", "KeyI", false, true}, {Kind::Break, {}}},           // ... and on Dvorak
        {{"c", "KeyC", false, true, false, true}, browser},        // Meta+Ctrl+C
        {{"c", "KeyC", false, true, true, true}, browser},         // Meta+AltGr
        {{"ArrowLeft", "ArrowLeft", false, true, true}, browser},  // Ctrl+Alt, no character
        // Values no keyboard gives: none becomes a key.
        {{"\x7f", "Delete"}, dropped},
        {{std::string_view("\0", 1), ""}, dropped},
        {{"\x1b", "Escape"}, dropped},
        {{"ab", "KeyA"}, browser},
        {{"\xC3", "KeyA"}, dropped},  // a character cut short
        {{"\xFF", "KeyA"}, dropped},
        {{"", "KeyHH", false, false, true}, dropped},
        {{"", "Keyh", false, false, true}, dropped},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromPage(c.event), c.want)
            << "key \"" << c.event.key << "\" code " << c.event.code;
    }
}

// Each key the browser names, against the PC's own codes: the four control characters as
// characters, the editing and function keys as extended scan codes (F2 and F11, the page's
// own, aside).
TEST(PageKeysTest, NamedKeysGiveThePcsCodes) {
    struct Case {
        const char* key;
        KeyPress want;
    };
    // clang-format off
    const Case cases[] = {
        {"Enter", Char(13)},    {"Backspace", Char(8)},  {"Tab", Char(9)},     {"Escape", Char(27)},
        {"F1", Extended(59)},                            {"F3", Extended(61)}, {"F4", Extended(62)},
        {"F5", Extended(63)},   {"F6", Extended(64)},    {"F7", Extended(65)}, {"F8", Extended(66)},
        {"F9", Extended(67)},   {"F10", Extended(68)},   {"F12", Extended(134)},
        {"Home", Extended(71)}, {"ArrowUp", Extended(72)},   {"PageUp", Extended(73)},
        {"ArrowLeft", Extended(75)}, {"ArrowRight", Extended(77)},
        {"End", Extended(79)},  {"ArrowDown", Extended(80)}, {"PageDown", Extended(81)},
        {"Insert", Extended(82)}, {"Delete", Extended(83)},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromPage({c.key, c.key}), (PageKey{PageKey::Kind::Key, c.want})) << c.key;
    }
}

}  // namespace
}  // namespace mistero
