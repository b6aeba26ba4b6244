// Chooses the speaker: the audio device through SDL, which falls silent by itself when no device
// opens.
#include <memory>

#include "platform/audio/sdl_speaker.h"
#include "platform/audio/speaker.h"

namespace mistero {

std::unique_ptr<Speaker> OpenSpeaker() {
    return std::make_unique<SdlSpeaker>();
}

}  // namespace mistero
