// Whether this machine has a sound card for ALSA to open, found without opening one.
#pragma once

#include <string>

namespace mistero {

// Where the kernel tells of its sound cards.
struct SoundCardPlaces {
    std::string cards = "/proc/asound/cards";
    std::string devices = "/dev/snd";
};

// True when the kernel lists a card and its device files are there (a container often has
// neither, or the list without the devices).
bool SoundCardPresent(const SoundCardPlaces& places = {});

}  // namespace mistero
