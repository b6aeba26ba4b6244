// What a key press means to every display: the game's key, the help, the sound switch, full
// screen or the keyboard break, decided once from the PC's report of the key.
#pragma once

#include "console/keys.h"

namespace mistero {

// What a display does with one key press.
struct KeyMeaning {
    enum class Kind {
        Key,          // the game's key in `key`; Alt+H is there as the help key, F1
        SoundSwitch,  // F2: the sound off and on
        FullScreen,   // F11 or Alt+Enter: full screen and back
        Break,        // Ctrl+C or Ctrl+Break: the keyboard break
    };
    Kind kind = Kind::Key;
    // The game's key. A display without the sound switch or full screen gives the game this
    // key instead, the PC's report of it.
    KeyPress key{};
    friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// The meaning of a key press that a display has translated into the PC's report of it:
// Ctrl+C as the character 3, Ctrl+Break as extended 0, Alt+H as extended with H's scan code,
// Alt+Enter as extended 28, the function keys with or without Shift, Ctrl and Alt as
// themselves.
KeyMeaning MeaningOfKey(KeyPress pc);

}  // namespace mistero
