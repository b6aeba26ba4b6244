// Reading the capabilities and key strings of the terminal from terminfo.
#include "platform/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <string_view>

namespace mistero {
namespace {

// Turns a terminal type's name into copied capability strings, key sequences and, when the
// terminal will not do, an error text. ReadTerminfo makes the entry current with setupterm; the
// lookups behind LoadTerminalCaps and LoadKeySequences read that shared current entry, so they
// must run before del_curterm lets it go. The strings are copied because the entry's own memory
// goes with it. Expand works afterwards, on the copies alone.
std::string Str(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for a capability the entry lacks and -1 for a name that is no string
    // capability; both become the empty string, which the callers test for.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

// Terminals that take the DECSCUSR cursor shapes, though older terminfo entries do not
// list them.
bool ShapesCursor(std::string_view term) {
    constexpr std::array<std::string_view, 10> Families = {
        "xterm", "tmux", "screen", "rxvt-unicode", "alacritty",
        "kitty", "foot", "vte",    "gnome",        "konsole"};
    for (auto family : Families) {
        // A prefix is enough, so "xterm-256color" matches through "xterm".
        if (term.starts_with(family)) return true;
    }
    return false;
}

TerminalCaps LoadTerminalCaps(const std::string& term);
std::vector<KeySequence> LoadKeySequences();

}  // namespace

std::string Expand(const std::string& capability, int p1, int p2) {
    if (capability.empty()) return {};
    // tiparm returns a buffer that curses owns and reuses, hence the copy. With p1 = 4,
    // "\x1b[%p1%d q" becomes "\x1b[4 q"; p2 goes unused there.
    const char* s = tiparm(capability.c_str(), p1, p2);
    return s != nullptr ? s : std::string();
}

namespace {

TerminalCaps LoadTerminalCaps(const std::string& term) {
    TerminalCaps c;
    c.cup = Str("cup");
    c.hpa = Str("hpa");
    c.cuf = Str("cuf");
    c.cub = Str("cub");
    c.dch = Str("dch");
    c.ich = Str("ich");
    c.setaf = Str("setaf");
    c.setab = Str("setab");
    c.ss = Str("Ss");
    c.se = Str("Se");
    // Both strings are replaced together, even if the entry has an Se of its own, so that setting
    // and resetting the shape stay a pair.
    if (c.ss.empty() && ShapesCursor(term)) {
        c.ss = "\x1b[%p1%d q";
        c.se = "\x1b[0 q";
    }
    c.cuf1 = Str("cuf1");
    c.cub1 = Str("cub1");
    c.dch1 = Str("dch1");
    c.ich1 = Str("ich1");
    c.clear = Str("clear");
    c.sgr0 = Str("sgr0");
    c.bold = Str("bold");
    c.rev = Str("rev");
    c.civis = Str("civis");
    c.cnorm = Str("cnorm");
    c.smcup = Str("smcup");
    c.rmcup = Str("rmcup");
    c.smkx = Str("smkx");
    c.rmkx = Str("rmkx");
    c.smacs = Str("smacs");
    c.rmacs = Str("rmacs");
    c.enacs = Str("enacs");
    c.acsc = Str("acsc");
    // tigetnum gives a negative number when the entry has setaf but no colour count, so colors is
    // not always 0 or more.
    c.colors = c.setaf.empty() ? 0 : tigetnum(const_cast<char*>("colors"));
    c.bce = tigetflag(const_cast<char*>("bce")) > 0;
    c.am = tigetflag(const_cast<char*>("am")) > 0;
    c.xenl = tigetflag(const_cast<char*>("xenl")) > 0;
    return c;
}

std::vector<KeySequence> LoadKeySequences() {
    struct Named {
        const char* name;
        KeyPress key;
    };
    // F2 to F9 are counted up from key::F1, so those key codes must stay consecutive.
    static constexpr std::array<Named, 22> Keys = {{
        {"kf1", Extended(key::F1)},       {"kf2", Extended(key::F1 + 1)},
        {"kf3", Extended(key::F1 + 2)},   {"kf4", Extended(key::F1 + 3)},
        {"kf5", Extended(key::F1 + 4)},   {"kf6", Extended(key::F1 + 5)},
        {"kf7", Extended(key::F1 + 6)},   {"kf8", Extended(key::F1 + 7)},
        {"kf9", Extended(key::F1 + 8)},   {"kf10", Extended(key::F10)},
        {"kf11", Extended(key::F11)},     {"kf12", Extended(key::F12)},
        {"khome", Extended(key::Home)},   {"kend", Extended(key::End)},
        {"kcuu1", Extended(key::Up)},     {"kcud1", Extended(key::Down)},
        {"kcub1", Extended(key::Left)},   {"kcuf1", Extended(key::Right)},
        {"kpp", Extended(key::PageUp)},   {"knp", Extended(key::PageDown)},
        {"kich1", Extended(key::Insert)}, {"kdch1", Extended(key::Delete)},
    }};
    std::vector<KeySequence> sequences;
    for (const auto& k : Keys) {
        if (auto bytes = Str(k.name); !bytes.empty()) sequences.push_back({bytes, k.key});
    }
    return sequences;
}

}  // namespace

Terminfo ReadTerminfo(const std::string& term, int fd) {
    Terminfo info;
    if (term.empty()) {
        info.error = "TERM is not set, so the type of terminal is unknown";
        return info;
    }
    int error = 0;
    // Passing &error makes setupterm return on failure; with a null pointer it would print a
    // message and end the program.
    if (setupterm(term.c_str(), fd, &error) != OK) {
        info.error = error == 0 ? "unknown terminal type \"" + term + "\" (TERM)"
                                : "no terminfo database found for the terminal \"" + term + "\"";
        return info;
    }
    info.caps = LoadTerminalCaps(term);
    info.keys = LoadKeySequences();
    del_curterm(cur_term);
    // caps and keys stay filled in on this refusal, so only error tells whether the terminal is
    // usable.
    if (info.caps.cup.empty() || info.caps.clear.empty()) {
        info.error = "the terminal \"" + term + "\" cannot place the cursor";
    }
    return info;
}

}  // namespace mistero
