// SDL's key presses and text input as the PC's keyboard reported them.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace mistero {

// One SDL key press as the PC's keyboard reported it. Characters come from text input, never
// from the press itself, so that the layout and the input method decide them; the press gives
// the keys that type no text and the combinations with Ctrl and Alt (Ctrl+C, Alt+H and
// Alt+Enter among them, whose meaning console/key_meaning.h gives).
struct PcKeyDown {
    std::optional<KeyPress> key;  // none: its character comes as text input, if any
    // The text input that the same press brings is no key of its own (Alt+H gives the help,
    // not the help and "h").
    bool dropText = false;
    friend bool operator==(const PcKeyDown&, const PcKeyDown&) = default;
};

// The PC's key for a key press, from its position (scancode) for the keys that type no text
// and from its letter (keycode) for the combinations with Ctrl and Alt.
PcKeyDown PcKeyOfKeyDown(const SDL_Keysym& key);

// Appends the keys that a text input event types: each character as its code page 437
// code; a character the set lacks is dropped, as the PC had no key for it.
void TextKeys(std::string_view utf8, std::vector<KeyPress>& out);

// True for the keys that only change others (Shift, Ctrl, Alt, the logo keys, AltGr) and
// the lock keys: pressed alone they are no key at all.
bool IsModifierKey(SDL_Scancode scancode);

}  // namespace mistero
