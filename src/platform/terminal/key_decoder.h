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
// that is unknown or never completed is dropped whole, and so are the terminal's replies
// (control strings, mode reports, mouse reports). Each byte costs constant time, however
// long the sequence it belongs to.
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
    // Restart: a control string broke off at an ESC, which begins a sequence of its own.
    enum class Verdict { Incomplete, Complete, Drop, Restart };
    // Where an escape sequence has got to: after the ESC, among a CSI's parameters, an
    // SS3's, the Linux console's "ESC [ [", a mouse report's data bytes, or inside a
    // control string (and just after an ESC there, which may begin its terminator).
    enum class Escape { None, Start, Csi, Ss3, LinuxConsole, Mouse, String, StringEsc };

    void FeedPlain(std::uint8_t byte, std::vector<KeyInput>& out);
    void FeedEscape(std::uint8_t byte, std::vector<KeyInput>& out);
    void FeedUtf8(std::uint8_t byte, std::vector<KeyInput>& out);
    void StartEscape();
    void EndEscape();
    // Moves the escape sequence on by its latest byte, already counted in length_.
    Verdict StepEscape(std::uint8_t byte, KeyPress& key, bool& isKey, std::vector<KeyInput>& out);
    Verdict StepCsi(std::uint8_t byte, KeyPress& key, bool& isKey);
    Verdict StepString(std::uint8_t byte, std::vector<KeyInput>& out);
    void Finish(Verdict verdict, std::uint8_t byte, KeyPress key, bool isKey,
                std::vector<KeyInput>& out);

    bool utf8_;
    std::vector<KeySequence> known_;
    // The UTF-8 character being collected, or the first bytes of the escape sequence
    // (as many as a key can need; the rest is only counted).
    std::string pending_;
    std::size_t utf8Length_ = 0;  // bytes of the UTF-8 character being collected
    Escape escape_ = Escape::None;
    std::size_t length_ = 0;      // bytes of the escape sequence so far, ESC included
    bool matchingKnown_ = false;  // the bytes so far begin one of the terminal's own sequences
    bool intermediate_ = false;   // the CSI has had an intermediate byte
    bool digitsOnly_ = true;      // the CSI's parameters so far are all digits
    int mouseBytes_ = 0;          // data bytes of the mouse report still to come
};

}  // namespace mistero
