// Chooses the speaker: the audio device through SDL, on the steady clock; it falls silent by
// itself when no device opens.
#include <memory>

#include "platform/audio/device_speaker.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/audio/speaker.h"
#include "platform/audio/steady_timer.h"

namespace mistero {

std::unique_ptr<Speaker> OpenSpeaker() {
    return std::make_unique<DeviceSpeaker>(MakeSdlAudioDevice(), std::make_unique<SteadyTimer>());
}

}  // namespace mistero
