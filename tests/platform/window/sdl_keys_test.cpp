// SDL key presses to PC keys, as one table of presses and the PC's reports of them, and the
// text input's characters in code page 437.
#include "platform/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

PcKeyDown K(KeyPress k) {
    return {k, true};
}
const PcKeyDown TextFollows{std::nullopt, false};
const PcKeyDown Nothing{std::nullopt, true};  // no key, and its text is none either

struct Case {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    PcKeyDown expected;
};

constexpr Uint16 None = KMOD_NONE;
constexpr Uint16 Shift = KMOD_LSHIFT;
constexpr Uint16 Ctrl = KMOD_LCTRL;
constexpr Uint16 Alt = KMOD_LALT;
constexpr Uint16 AltGr = KMOD_RALT;
constexpr Uint16 Num = KMOD_NUM;

// clang-format off
const Case Cases[] = {
    // Printable keys type through text input alone, with or without Shift.
    {"letter", SDL_SCANCODE_A, SDLK_a, None, TextFollows},
    {"shifted letter", SDL_SCANCODE_A, SDLK_a, Shift, TextFollows},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, Num, TextFollows},
    {"accented letter", SDL_SCANCODE_LEFTBRACKET, 0xE8, None, TextFollows},  // è
    {"AltGr character", SDL_SCANCODE_SEMICOLON, 0xF2, AltGr, TextFollows},  // @ on AltGr+ò
    // The keys that type no text.
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, None, K(Char(key::Enter))},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, Num, K(Char(key::Enter))},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, None, K(Char(key::Backspace))},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, None, K(Char(key::Tab))},
    {"Shift Tab", SDL_SCANCODE_TAB, SDLK_TAB, Shift, K(Extended(key::ShiftTab))},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, None, K(Char(key::Escape))},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, None, K(Extended(59))},
    {"F1 with Alt", SDL_SCANCODE_F1, SDLK_F1, Alt, K(Extended(59))},
    {"F5", SDL_SCANCODE_F5, SDLK_F5, None, K(Extended(63))},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, None, K(Extended(68))},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, None, K(Extended(134))},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, None, K(Extended(71))},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, None, K(Extended(72))},
    {"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, None, K(Extended(73))},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, None, K(Extended(75))},
    {"Right with Ctrl", SDL_SCANCODE_RIGHT, SDLK_RIGHT, Ctrl, K(Extended(77))},
    {"End", SDL_SCANCODE_END, SDLK_END, None, K(Extended(79))},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, None, K(Extended(80))},
    {"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, None, K(Extended(81))},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, None, K(Extended(82))},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, None, K(Extended(83))},
    // The keypad types its digits with Num Lock (or Shift without it), moves otherwise.
    {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, Num, TextFollows},
    {"keypad 8 with Shift", SDL_SCANCODE_KP_8, SDLK_KP_8, Shift, TextFollows},
    {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, None, K(Extended(key::Up))},
    {"keypad 8 with Num Lock and Shift", SDL_SCANCODE_KP_8, SDLK_KP_8, Num | Shift,
     K(Extended(key::Up))},
    {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, None, K(Extended(key::Home))},
    {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, None, K(Extended(key::PageDown))},
    {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, None, K(Extended(key::Insert))},
    {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, None, K(Extended(key::Delete))},
    {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, None, Nothing},
    {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, None, TextFollows},
    // The keys of full screen, the sound switch and the break, as the PC reported them.
    {"F11", SDL_SCANCODE_F11, SDLK_F11, None, K(Extended(key::F11))},
    {"F2 with Shift", SDL_SCANCODE_F2, SDLK_F2, Shift, K(Extended(key::Function(2)))},
    {"Alt Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, Alt, K(Extended(key::AltEnter))},
    {"Alt keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, AltGr, K(Extended(key::AltEnter))},
    {"Ctrl C", SDL_SCANCODE_C, SDLK_c, Ctrl, K(Char(key::CtrlC))},
    {"right Ctrl C", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, K(Char(key::CtrlC))},
    {"Ctrl Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, Ctrl, K(Extended(key::CtrlBreak))},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, None, Nothing},
    // Ctrl with a letter is its control code; Alt with a letter its scan code; the letter
    // as the layout has it (an AZERTY keyboard's A sits where others have Q).
    {"Ctrl A", SDL_SCANCODE_A, SDLK_a, Ctrl, K(Char(1))},
    {"Ctrl Z", SDL_SCANCODE_Z, SDLK_z, Ctrl, K(Char(26))},
    {"Ctrl Alt A", SDL_SCANCODE_A, SDLK_a, Ctrl | Alt, K(Char(1))},
    {"Alt H", SDL_SCANCODE_H, SDLK_h, Alt, K(Extended(35))},
    {"right Alt H", SDL_SCANCODE_H, SDLK_h, AltGr, K(Extended(35))},
    {"Alt Q", SDL_SCANCODE_Q, SDLK_q, Alt, K(Extended(16))},
    {"Alt P", SDL_SCANCODE_P, SDLK_p, Alt, K(Extended(25))},
    {"Alt A", SDL_SCANCODE_A, SDLK_a, Alt, K(Extended(30))},
    {"Alt L", SDL_SCANCODE_L, SDLK_l, Alt, K(Extended(38))},
    {"Alt Z", SDL_SCANCODE_Z, SDLK_z, Alt, K(Extended(44))},
    {"Alt M", SDL_SCANCODE_M, SDLK_m, Alt, K(Extended(50))},
    {"Alt shifted X", SDL_SCANCODE_X, SDLK_x, Alt | Shift, K(Extended(45))},
    {"Alt A on AZERTY", SDL_SCANCODE_Q, SDLK_a, Alt, K(Extended(30))},
    // Other combinations type nothing, and their text is dropped.
    {"Ctrl 1", SDL_SCANCODE_1, SDLK_1, Ctrl, Nothing},
    {"Alt 1", SDL_SCANCODE_1, SDLK_1, Alt, Nothing},
    {"modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, Shift, TextFollows},
};
// clang-format on

class SdlKeysTest : public ::testing::TestWithParam<Case> {};

TEST_P(SdlKeysTest, PressMeansThePcKey) {
    const Case& c = GetParam();
    SDL_Keysym keysym{};
    keysym.scancode = c.scancode;
    keysym.sym = c.sym;
    keysym.mod = c.mod;
    const PcKeyDown got = PcKeyOfKeyDown(keysym);
    EXPECT_EQ(got.key.has_value(), c.expected.key.has_value());
    if (got.key && c.expected.key) {
        EXPECT_EQ(*got.key, *c.expected.key)
            << "extended " << got.key->extended << " code " << int{got.key->code};
    }
    EXPECT_EQ(got.dropText, c.expected.dropText);
}

INSTANTIATE_TEST_SUITE_P(Presses, SdlKeysTest, ::testing::ValuesIn(Cases), testing::CaseName{});

TEST(SdlTextKeysTest, CharactersInCodePage437AndThoseItLacksDropped) {
    struct TextCase {
        std::string utf8;
        std::vector<std::uint8_t> expected;
    };
    const TextCase cases[] = {
        {"aZ5 ", {'a', 'Z', '5', ' '}},
        {"\xc3\xa8", {138}},                            // è
        {"\xc3\xa0\xc3\xb9\xc2\xba", {133, 151, 167}},  // à ù º
        {"\xe2\x82\xac"
         "b",
         {'b'}},                   // € is not in the set
        {"\xf0\x9f\x98\x80", {}},  // nor an emoji
    };
    for (const TextCase& c : cases) {
        std::vector<KeyPress> keys;
        TextKeys(c.utf8, keys);
        std::vector<std::uint8_t> codes;
        for (const KeyPress& k : keys) {
            EXPECT_FALSE(k.extended) << c.utf8;
            codes.push_back(k.code);
        }
        EXPECT_EQ(codes, c.expected) << c.utf8;
    }
}

}  // namespace
}  // namespace mistero
