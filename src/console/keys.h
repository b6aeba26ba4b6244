// Key values as the PC keyboard reports them: a character, or 0 followed by a scan code.
#pragma once

#include <cstdint>

namespace mistero {

// One key press from the platform: an ordinary key's code page 437 character,
// or an extended key's scan code.
struct KeyPress {
    bool extended = false;
    std::uint8_t code = 0;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

namespace key {
inline constexpr std::uint8_t ExtendedPrefix = 0;
inline constexpr std::uint8_t CtrlC = 3;
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Escape = 27;

// Scan codes of extended keys.
inline constexpr std::uint8_t CtrlBreak = 0;  // the BIOS puts 0, 0 in the buffer for it
inline constexpr std::uint8_t ShiftTab = 15;
inline constexpr std::uint8_t AltEnter = 28;  // Alt+Enter, as the enhanced keyboard reports it
inline constexpr std::uint8_t F1 = 59;        // F1..F10 are 59..68
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PageUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PageDown = 81;
inline constexpr std::uint8_t Insert = 82;
inline constexpr std::uint8_t Delete = 83;

// The scan code of function key n, F1 to F12: the first ten run on from F1, the last two
// from F11.
inline constexpr std::uint8_t Function(int n) {
    return static_cast<std::uint8_t>(n <= 10 ? F1 + (n - 1) : F11 + (n - 11));
}
static_assert(Function(1) == F1 && Function(10) == F10 && Function(11) == F11 &&
              Function(12) == F12);

// The scan code that Alt with a letter reports (after the 0), letter 0 being A and 25 Z:
// the keys in their rows, as on a US keyboard.
inline constexpr std::uint8_t AltLetter(int letter) {
    // clang-format off
    constexpr std::uint8_t codes[26] = {
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
    };
    // clang-format on
    return codes[letter];
}
static_assert(AltLetter(0) == 30 && AltLetter('Q' - 'A') == 16 && AltLetter('Z' - 'A') == 44);
}  // namespace key

// Upper-casing as the game does it: only the letters a to z change.
inline constexpr std::uint8_t UpperCase(std::uint8_t k) {
    return (k >= 'a' && k <= 'z') ? static_cast<std::uint8_t>(k - 'a' + 'A') : k;
}

inline constexpr KeyPress Char(std::uint8_t c) {
    return {false, c};
}
inline constexpr KeyPress Extended(std::uint8_t scan) {
    return {true, scan};
}

}  // namespace mistero
