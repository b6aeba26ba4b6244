// SDL's key presses and text input as the PC's keyboard reported them.
#pragma once

#include <SDL.h>

#include <string_view>
#include <vector>

#include "console/keys.h"

namespace mistero {

// What one SDL key press means. Characters come from text input, never from the press
// itself, so that the layout and the input method decide them; the press gives the keys
// that type no text, the combinations with Ctrl and Alt, and the window's own keys.
struct KeyDownMeaning {
    enum class Kind {
        None,        // no key at the press: its character comes as text input, if any
        Key,         // the key press in `key`
        Break,       // Ctrl+C or Ctrl+Break, the keyboard break
        FullScreen,  // F11 or Alt+Enter: the window goes full screen or back
    };
    Kind kind = Kind::None;
    KeyPress key{};
    // The text input that the same press brings is no key of its own (Alt+H gives F1, not
    // F1 and "h").
    bool dropText = false;
    friend bool operator==(const KeyDownMeaning&, const KeyDownMeaning&) = default;
};

// The meaning of a key press, from its position (scancode) for the keys that type no text
// and from its letter (keycode) for the combinations with Ctrl and Alt.
KeyDownMeaning MeaningOfKeyDown(const SDL_Keysym& key);

// Appends the keys that a text input event types: each character as its code page 437
// code; a character the set lacks is dropped, as the PC had no key for it.
void TextKeys(std::string_view utf8, std::vector<KeyPress>& out);

// True for the keys that only change others (Shift, Ctrl, Alt, the logo keys, AltGr) and
// the lock keys: pressed alone they are no key at all.
bool IsModifierKey(SDL_Scancode scancode);

}  // namespace mistero
