// What a terminal can do, as its terminfo entry describes it: the strings the output
// writer sends and the sequences its keys send.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace mistero {

// Terminfo strings by their capability names; empty where the terminal lacks one.
// The parameterised ones are expanded with Expand.
struct TerminalCaps {
    // Parameterised:
    std::string cup, hpa, vpa, cuf, cub, cud, cuu, dch, ich, ech, setaf, setab, ss;
    std::string cuf1, cub1, cuu1, dch1, ich1, el, ed, clear, sgr0, bold, rev, civis, cnorm, se;
    std::string smcup, rmcup, smkx, rmkx, smacs, rmacs, enacs, acsc;
    int colors = 0;
    bool bce = false;   // erasing fills with the current background
    bool am = false;    // writing in the last column wraps
    bool xenl = false;  // ... but only at the next character
};

// True when a parameterised string formats a parameter as text (%s, %l): given numbers,
// terminfo would read them as addresses.
bool TakesText(std::string_view capability);

// Expands a parameterised string, without the delays ("$<5>") that only old terminals need.
std::string Expand(const std::string& capability, int p1, int p2 = 0);

// A parameterised string to expand many times. Where terminfo expands it to text and decimal
// numbers only (as "\x1b[%i%p1%d;%p2%dH"), it is formatted here; otherwise terminfo's
// expansions are kept, one per pair of parameters.
class ParamCap {
  public:
    ParamCap() = default;
    explicit ParamCap(std::string capability);

    // The expansion's length, and the expansion added to out; exactly what Expand gives.
    std::size_t Length(int p1, int p2 = 0) const;
    void AppendTo(std::string& out, int p1, int p2 = 0) const;
    // True when it is formatted here.
    bool Plain() const { return plain_; }

  private:
    struct Number {
        int parameter = 0;  // 0 the first, 1 the second
        int add = 0;        // terminfo's %i adds one
    };
    bool Learn();
    const std::string& Expanded(int p1, int p2) const;

    std::string capability_;
    bool plain_ = false;
    // The plain form: text_[0], numbers_[0], text_[1], numbers_[1], text_[2].
    std::array<std::string, 3> text_;
    std::array<Number, 2> numbers_{};
    int count_ = 0;  // how many numbers it shows
    mutable std::unordered_map<std::uint64_t, std::string> expanded_;
};

// A terminal type's entry, read and let go at once: only its strings are kept.
struct Terminfo {
    TerminalCaps caps;
    std::vector<KeySequence> keys;
    std::string error;  // why the type cannot host the game; empty when it can
};
// Reads the entry of the terminal type term for the terminal on fd.
Terminfo ReadTerminfo(const std::string& term, int fd);

}  // namespace mistero
