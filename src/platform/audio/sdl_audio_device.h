// The audio device through SDL2's audio subsystem, for the speaker to open and close.
#pragma once

#include <memory>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound_servers.h"

namespace mistero {

// The drivers are tried in turn at the first open (PipeWire, PulseAudio, ALSA, then SDL's own
// choice; only the one named by SDL_AUDIODRIVER when it is set), and the one that opened is used
// from then on. PipeWire and PulseAudio are tried only where their server can answer, and nothing
// is written on disk looking for one (see sound_servers.h; this may set PULSE_SERVER). Nothing is
// ever printed: SDL's log and ALSA's error messages are silenced. While the device is closed SDL's
// audio subsystem is shut down too, so that no driver thread (ALSA's device watch, say) keeps the
// process awake.
//
// One at a time: it owns SDL's audio subsystem. Make it before the program starts other threads,
// as it may change the environment. The servers are those found by FindSoundServers, which the
// caller may already have asked; without them they are found here.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice(SoundServers servers);
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

}  // namespace mistero
