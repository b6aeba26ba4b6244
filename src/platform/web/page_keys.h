// The page's keyboard events as the PC's keyboard reported them.
#pragma once

#include <string_view>

#include "console/keys.h"

namespace mistero {

// A keydown event as the browser gives it: its key value ("a", "è", "Enter", "F1") and the
// physical key's code ("KeyA", "F1"), with the modifiers held.
struct PageKeyEvent {
    std::string_view key;
    std::string_view code;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// What the page does with a key.
struct PageKey {
    // page.js knows these numbers.
    enum class Kind {
        Browser = 0,      // not the game's: the browser keeps its own use of it
        Dropped = 1,      // the game's, but the PC had no code for it: for neither
        Key = 2,          // the game's key press
        Break = 3,        // the keyboard break, Ctrl+C
        FullScreen = 4,   // F11: the page in and out of full screen
        SoundSwitch = 5,  // F2: the sound off and on
    };
    Kind kind = Kind::Browser;
    KeyPress press{};
    friend bool operator==(const PageKey&, const PageKey&) = default;
};

// The PC's report of a key: characters in code page 437 (a character the set lacks is
// dropped), the editing and function keys as extended scan codes, Alt+letter as extended
// with the letter's scan code; then what it means (console/key_meaning.h), Alt+H the help
// key F1 among it. The browser keeps its Ctrl and Meta shortcuts, all but Ctrl+C.
PageKey KeyFromPage(const PageKeyEvent& event);

}  // namespace mistero
