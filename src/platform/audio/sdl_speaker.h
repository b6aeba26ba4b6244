// The speaker on today's audio devices, through SDL2's audio subsystem.
#pragma once

#include "platform/audio/device_speaker.h"

namespace mistero {

// The drivers are tried in turn at the first open (PipeWire, PulseAudio, ALSA, then SDL's own
// choice; only the one named by SDL_AUDIODRIVER when it is set), and the one that opened is used
// from then on; when none opens, the speaker stays silent. PipeWire and PulseAudio are tried only
// where their server can answer, and nothing is written on disk looking for one (see
// sound_servers.h; this may set PULSE_SERVER). Nothing is ever printed: SDL's log and ALSA's
// error messages are silenced. While the device is closed SDL's audio subsystem is shut down too,
// so that no driver thread (ALSA's device watch, say) keeps the process awake.
//
// One SdlSpeaker at a time: it owns SDL's audio subsystem. Construct it before the program starts
// other threads, as it may change the environment.
class SdlSpeaker : public DeviceSpeaker {
  public:
    // Returns at once; the device opens in the background.
    SdlSpeaker();
};

}  // namespace mistero
