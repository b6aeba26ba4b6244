// The browser's key values to the PC's key codes.
#include "platform/web/page_keys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/cp437.h"
#include "console/key_meaning.h"

namespace mistero {
namespace {

struct NamedKey {
    std::string_view name;
    KeyPress press;
};

// The keys the browser names, as the PC reported them.
// clang-format off
constexpr std::array<NamedKey, 26> NamedKeys = {{
    {"Enter", Char(key::Enter)},          {"Backspace", Char(key::Backspace)},
    {"Tab", Char(key::Tab)},              {"Escape", Char(key::Escape)},
    {"F1", Extended(key::Function(1))},   {"F2", Extended(key::Function(2))},
    {"F3", Extended(key::Function(3))},   {"F4", Extended(key::Function(4))},
    {"F5", Extended(key::Function(5))},   {"F6", Extended(key::Function(6))},
    {"F7", Extended(key::Function(7))},   {"F8", Extended(key::Function(8))},
    {"F9", Extended(key::Function(9))},   {"F10", Extended(key::Function(10))},
    {"F11", Extended(key::F11)},          {"F12", Extended(key::F12)},
    {"Home", Extended(key::Home)},        {"ArrowUp", Extended(key::Up)},
    {"PageUp", Extended(key::PageUp)},    {"ArrowLeft", Extended(key::Left)},
    {"ArrowRight", Extended(key::Right)}, {"End", Extended(key::End)},
    {"ArrowDown", Extended(key::Down)},   {"PageDown", Extended(key::PageDown)},
    {"Insert", Extended(key::Insert)},    {"Delete", Extended(key::Delete)},
}};
// clang-format on

std::optional<KeyPress> Named(std::string_view name) {
    for (const NamedKey& k : NamedKeys) {
        if (k.name == name) return k.press;
    }
    return std::nullopt;
}

// The one character a key value holds, if it holds exactly one.
std::optional<char32_t> SingleCharacter(std::string_view key) {
    if (key.empty()) return std::nullopt;
    std::size_t i = 0;
    const char32_t c = DecodeUtf8(key, i);
    if (i != key.size()) return std::nullopt;
    return c;
}

// The letter a to z a key stands for: its value, or else its place ("KeyH"), since some
// systems give Alt+letter a character of its own.
std::optional<char> Letter(const PageKeyEvent& event) {
    const std::optional<char32_t> c = SingleCharacter(event.key);
    if (c && *c >= U'a' && *c <= U'z') return static_cast<char>(*c);
    if (c && *c >= U'A' && *c <= U'Z') return static_cast<char>(*c - U'A' + U'a');
    if (event.code.size() == 4 && event.code.substr(0, 3) == "Key" && event.code[3] >= 'A' &&
        event.code[3] <= 'Z') {
        return static_cast<char>(event.code[3] - 'A' + 'a');
    }
    return std::nullopt;
}

// What the page does with a key press the PC would have reported so.
PageKey Pressed(KeyPress pc) {
    const KeyMeaning meaning = MeaningOfKey(pc);
    switch (meaning.kind) {
        case KeyMeaning::Kind::Key:
            break;
        case KeyMeaning::Kind::SoundSwitch:
            return {PageKey::Kind::SoundSwitch, {}};
        case KeyMeaning::Kind::FullScreen:
            return {PageKey::Kind::FullScreen, {}};
        case KeyMeaning::Kind::Break:
            return {PageKey::Kind::Break, {}};
    }
    return {PageKey::Kind::Key, meaning.key};
}

// A typed character is the game's key as it is; the control characters are no key typed.
PageKey Character(char32_t c) {
    const std::optional<std::uint8_t> code = UnicodeToCp437(c);
    if (!code || *code < 32 || *code == 127) return {PageKey::Kind::Dropped, {}};
    return {PageKey::Kind::Key, Char(*code)};
}

}  // namespace

PageKey KeyFromPage(const PageKeyEvent& event) {
    using Kind = PageKey::Kind;
    const std::optional<char32_t> c = SingleCharacter(event.key);
    if (event.meta) return {};
    if (event.ctrl && event.alt && c) return Character(*c);  // AltGr on some systems
    if (event.ctrl) {
        const std::optional<char> letter = event.alt ? std::nullopt : Letter(event);
        if (letter == 'c') return Pressed(Char(key::CtrlC));
        return {};
    }
    if (event.alt) {
        const std::optional<char> letter = Letter(event);
        if (letter) return Pressed(Extended(key::AltLetter(*letter - 'a')));
        return {Kind::Dropped, {}};  // Alt+Left would leave the page
    }
    if (event.key == "Tab" && event.shift) return Pressed(Extended(key::ShiftTab));
    if (const std::optional<KeyPress> named = Named(event.key)) return Pressed(*named);
    if (c) return Character(*c);
    return {};  // a modifier alone, a dead key, a key the PC lacked
}

}  // namespace mistero
