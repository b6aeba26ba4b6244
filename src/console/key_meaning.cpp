// The keys that mean more than the game's key, as one table for every display.
#include "console/key_meaning.h"

namespace mistero {
namespace {

struct SpecialKey {
    KeyPress pc;
    KeyMeaning meaning;
};

using Kind = KeyMeaning::Kind;

// clang-format off
constexpr SpecialKey SpecialKeys[] = {
    // Alt+H is a second help key: a terminal or a desktop may keep F1 for itself.
    {Extended(key::AltLetter('H' - 'A')), {Kind::Key, Extended(key::F1)}},
    {Extended(key::Function(2)),          {Kind::SoundSwitch, Extended(key::Function(2))}},
    {Extended(key::F11),                  {Kind::FullScreen, Extended(key::F11)}},
    {Extended(key::AltEnter),             {Kind::FullScreen, Extended(key::AltEnter)}},
    {Char(key::CtrlC),                    {Kind::Break, Char(key::CtrlC)}},
    {Extended(key::CtrlBreak),            {Kind::Break, Extended(key::CtrlBreak)}},
};
// clang-format on

}  // namespace

KeyMeaning MeaningOfKey(KeyPress pc) {
    for (const SpecialKey& k : SpecialKeys) {
        if (k.pc == pc) return k.meaning;
    }
    return {Kind::Key, pc};
}

}  // namespace mistero
