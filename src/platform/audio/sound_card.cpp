// Reading the kernel's list of sound cards.
#include "platform/audio/sound_card.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace mistero {

// Each card's first line in the list starts with its number; without a card the list is empty
// or says "--- no soundcards ---".
bool SoundCardPresent(const SoundCardPlaces& places) {
    std::error_code error;
    if (!std::filesystem::is_directory(places.devices, error)) return false;
    std::ifstream in(places.cards);
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos &&
            std::isdigit(static_cast<unsigned char>(line[first])) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace mistero
