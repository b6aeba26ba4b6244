// SDL keys to PC keys: tables by position for the keys that type nothing, letters for the
// combinations, the console's code page for text.
#include "platform/window/sdl_keys.h"

#include <cstddef>
#include <cstdint>

#include "console/cp437.h"

namespace mistero {
namespace {

struct PositionKey {
    SDL_Scancode scancode;
    KeyPress key;
};

// The keys that type no text, whatever the layout.
// clang-format off
constexpr PositionKey PlainKeys[] = {
    {SDL_SCANCODE_ESCAPE, Char(key::Escape)},       {SDL_SCANCODE_BACKSPACE, Char(key::Backspace)},
    {SDL_SCANCODE_HOME, Extended(key::Home)},       {SDL_SCANCODE_UP, Extended(key::Up)},
    {SDL_SCANCODE_PAGEUP, Extended(key::PageUp)},   {SDL_SCANCODE_LEFT, Extended(key::Left)},
    {SDL_SCANCODE_RIGHT, Extended(key::Right)},     {SDL_SCANCODE_END, Extended(key::End)},
    {SDL_SCANCODE_DOWN, Extended(key::Down)},       {SDL_SCANCODE_PAGEDOWN, Extended(key::PageDown)},
    {SDL_SCANCODE_INSERT, Extended(key::Insert)},   {SDL_SCANCODE_DELETE, Extended(key::Delete)},
    {SDL_SCANCODE_F11, Extended(key::F11)},         {SDL_SCANCODE_F12, Extended(key::F12)},
};

// The keypad's digits and point when they do not type: the PC's cursor keys, 5 none.
constexpr PositionKey KeypadMoves[] = {
    {SDL_SCANCODE_KP_7, Extended(key::Home)},     {SDL_SCANCODE_KP_8, Extended(key::Up)},
    {SDL_SCANCODE_KP_9, Extended(key::PageUp)},   {SDL_SCANCODE_KP_4, Extended(key::Left)},
    {SDL_SCANCODE_KP_6, Extended(key::Right)},    {SDL_SCANCODE_KP_1, Extended(key::End)},
    {SDL_SCANCODE_KP_2, Extended(key::Down)},     {SDL_SCANCODE_KP_3, Extended(key::PageDown)},
    {SDL_SCANCODE_KP_0, Extended(key::Insert)},   {SDL_SCANCODE_KP_PERIOD, Extended(key::Delete)},
};

// clang-format on

constexpr bool IsKeypadDigit(SDL_Scancode s) {
    return (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_0) || s == SDL_SCANCODE_KP_PERIOD;
}

PcKeyDown Pressed(KeyPress key) {
    return {key, true};
}

const PcKeyDown Nothing{std::nullopt, true};  // no key, no text

}  // namespace

PcKeyDown PcKeyOfKeyDown(const SDL_Keysym& key) {
    const auto mod = static_cast<unsigned>(key.mod);
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const SDL_Scancode s = key.scancode;

    if (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_RETURN2 || s == SDL_SCANCODE_KP_ENTER) {
        return Pressed(alt ? Extended(key::AltEnter) : Char(key::Enter));
    }
    if (s == SDL_SCANCODE_TAB) return Pressed(shift ? Extended(key::ShiftTab) : Char(key::Tab));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) {
        return Pressed(Extended(key::Function(s - SDL_SCANCODE_F1 + 1)));
    }
    if (s == SDL_SCANCODE_PAUSE) return ctrl ? Pressed(Extended(key::CtrlBreak)) : Nothing;
    for (const PositionKey& k : PlainKeys) {
        if (k.scancode == s) return Pressed(k.key);
    }
    if (IsKeypadDigit(s)) {
        // Num Lock, or Shift without it, makes the keypad type its digits (as text input).
        const bool digits = ((mod & KMOD_NUM) != 0) != shift;
        if (digits) return {};
        for (const PositionKey& k : KeypadMoves) {
            if (k.scancode == s) return Pressed(k.key);
        }
        return Nothing;  // the keypad's 5
    }

    if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
        const auto letter = static_cast<std::size_t>(key.sym - SDLK_a);
        if (ctrl) return Pressed(Char(static_cast<std::uint8_t>(letter + 1)));  // Ctrl+A is 1
        if (alt) return Pressed(Extended(key::AltLetter(static_cast<int>(letter))));
    }
    // Ctrl or the left Alt with any other key types nothing the PC would; the right Alt may
    // be AltGr, whose characters come as text (AltGr+ò is @ on an Italian keyboard).
    const bool leftAltOnly = (mod & KMOD_LALT) != 0 && (mod & (KMOD_RALT | KMOD_MODE)) == 0;
    return {std::nullopt, ctrl || leftAltOnly};
}

void TextKeys(std::string_view utf8, std::vector<KeyPress>& out) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (const auto c = UnicodeToCp437(DecodeUtf8(utf8, i))) out.push_back(Char(*c));
    }
}

bool IsModifierKey(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
           scancode == SDL_SCANCODE_MODE || scancode == SDL_SCANCODE_CAPSLOCK ||
           scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_SCROLLLOCK;
}

}  // namespace mistero
