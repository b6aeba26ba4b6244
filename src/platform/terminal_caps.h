// What a terminal can do, as its terminfo entry describes it: the strings the output
// writer sends and the sequences its keys send.
#pragma once

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace mistero {

// Terminfo strings by their capability names; empty where the terminal lacks one.
// The parameterised ones are expanded with Expand.
struct TerminalCaps {
    std::string cup, hpa, cuf, cub, dch, ich, setaf, setab, ss;  // parameterised
    std::string cuf1, cub1, dch1, ich1, clear, sgr0, bold, rev, civis, cnorm, se;
    std::string smcup, rmcup, smkx, rmkx, smacs, rmacs, enacs, acsc;
    int colors = 0;
    bool bce = false;   // erasing fills with the current background
    bool am = false;    // writing in the last column wraps
    bool xenl = false;  // ... but only at the next character
};

// Expands a parameterised string.
std::string Expand(const std::string& capability, int p1, int p2 = 0);

// A terminal type's entry, read and let go at once: only its strings are kept.
struct Terminfo {
    TerminalCaps caps;
    std::vector<KeySequence> keys;
    std::string error;  // why the type cannot host the game; empty when it can
};
// Reads the entry of the terminal type term for the terminal on fd.
Terminfo ReadTerminfo(const std::string& term, int fd);

}  // namespace mistero
