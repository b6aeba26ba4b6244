// The speaker on today's audio devices, through SDL2's audio subsystem.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/platform.h"
#include "platform/audio/speaker.h"

namespace mistero {

// Opens an audio device in the background, so that the game starts at once even when the audio
// server is slow: changes posted meanwhile are kept and placed on their samples, or, when their
// moment has passed by the time the device runs, put in force at once (never sounding late and
// long). The drivers are tried in turn (PipeWire, PulseAudio, ALSA, then SDL's own choice; only
// the one named by SDL_AUDIODRIVER when it is set); when none opens, the speaker stays silent.
// Nothing is ever printed: SDL's log and ALSA's error messages are silenced.
//
// Times are std::chrono::steady_clock in whole milliseconds since its epoch, as the platform's
// clock reads. One SdlSpeaker at a time: it owns SDL's audio subsystem. Construct it before the
// program starts other threads (its own opener runs with every signal blocked).
class SdlSpeaker : public Speaker {
  public:
    enum class State { Opening, Open, Silent };

    // What the open device gave.
    struct Device {
        std::string driver;
        int sampleRate = 0;
        int bufferFrames = 0;
        int latencyFrames = 0;  // from a change's moment to its sample in the device's stream
    };

    // Returns at once; the device opens in the background.
    SdlSpeaker();
    // Silences the device and closes it.
    ~SdlSpeaker() override;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Never block: the change is queued for the audio callback.
    void ToneOn(int hz, Millis at) override;
    void ToneOff(Millis at) override;
    // Silence from the device's next buffer on, dropping every queued change; returns once the
    // audio side has taken it (at most a device buffer or so), or at once while no device runs.
    void Hush() override;

    State CurrentState() const;
    // Waits until the device is open or has failed to open, at most the given time.
    State WaitUntilSettled(std::chrono::milliseconds timeout) const;
    // The open device; empty fields while none is open.
    Device OpenDevice() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mistero
