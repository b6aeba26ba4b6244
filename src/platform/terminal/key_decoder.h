// Turns the bytes a terminal sends for key presses into the PC keyboard's reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/keys.h"

namespace mistero {

// One decoded input: a key press, or the keyboard break (Ctrl+C).
struct KeyInput {
    enum class Kind { Key, Break };
    Kind kind = Kind::Key;
    KeyPress key{};
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// The bytes a terminal sends for one key, as its terminfo entry gives them.
struct KeySequence {
    std::string bytes;
    KeyPress key;
};

// A byte-at-a-time state machine. Escape sequences are the terminal's own (given at
// construction) and the common xterm, VT220, rxvt and Linux-console forms; a sequence
// that is unknown or never completed is dropped whole.
class KeyDecoder {
  public:
    // utf8: the terminal sends UTF-8; otherwise a byte above 127 is a Latin-1 character.
    explicit KeyDecoder(bool utf8, std::vector<KeySequence> known = {});

    // Feeds one byte; the inputs it completes are appended to out.
    void Feed(std::uint8_t byte, std::vector<KeyInput>& out);
    // True while the bytes so far wait for the rest of a sequence or character.
    bool Pending() const { return !pending_.empty(); }
    // The rest did not come in time: a lone ESC is the Escape key, anything else is dropped.
    void Expire(std::vector<KeyInput>& out);

    // How long an ESC waits for the rest of a sequence before it counts as Escape.
    static constexpr int EscapeWaitMs = 25;

  private:
    enum class Verdict { Incomplete, Complete, Drop };
    void FeedPlain(std::uint8_t byte, std::vector<KeyInput>& out);
    void FeedEscape(std::uint8_t byte, std::vector<KeyInput>& out);
    void FeedUtf8(std::uint8_t byte, std::vector<KeyInput>& out);
    Verdict ParseEscape(KeyPress& key, bool& isKey) const;

    bool utf8_;
    std::vector<KeySequence> known_;
    std::string pending_;
    std::size_t utf8Length_ = 0;  // bytes of the UTF-8 character being collected
};

}  // namespace mistero
