// What the pending key read accepts, for a display that shows the keys a player can press
// (the page's on-screen keys). The terminal and the window ignore it.
#pragma once

#include <cstdint>
#include <string>

namespace mistero {

struct KeyHint {
    enum class Kind : std::uint8_t {
        AnyKey = 0,  // any key goes on
        Choice = 1,  // one of keys; every other key is dropped
        Line = 2,    // a typed line of digits, ended by Enter
        Secret = 3,  // a secret code: typed unseen, never echoed, shown or told
    };
    Kind kind = Kind::AnyKey;
    std::string keys;   // Choice: the characters taken, letters in upper case
    bool help = false;  // F1 opens the help pages here
    friend bool operator==(const KeyHint&, const KeyHint&) = default;
};

}  // namespace mistero
