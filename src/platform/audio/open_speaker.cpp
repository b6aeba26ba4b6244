// Chooses the speaker: the audio device through SDL, on the steady clock, where there is
// something to play on; it falls silent by itself when no device opens.
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/audio/device_speaker.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/audio/sound_card.h"
#include "platform/audio/sound_servers.h"
#include "platform/audio/speaker.h"
#include "platform/audio/steady_timer.h"

namespace mistero {

// SDL is loaded for a driver the user names (dummy and disk need no device), a sound server
// that answers, or a sound card; with none of them no driver could open, and loading SDL and
// the libraries under it would cost the game its start and its memory for nothing. The servers
// are asked once, here, and handed on to the device.
//
// The device's first open, on the speaker's own thread, is SDL's first call: SDL is loaded
// there, never on the game's thread.
std::unique_ptr<Speaker> OpenSpeaker() {
    SoundServers servers = FindSoundServers([](const char* name) { return std::getenv(name); });
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    const bool named = chosen != nullptr && *chosen != '\0';
    if (!named && !servers.pipeWire && !servers.pulse && !SoundCardPresent()) return nullptr;
    return std::make_unique<DeviceSpeaker>(MakeSdlAudioDevice(std::move(servers)),
                                           std::make_unique<SteadyTimer>());
}

}  // namespace mistero
