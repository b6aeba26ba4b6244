// The speaker on an audio device that is open only while it has something to play.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/millis.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/speaker.h"

namespace mistero {

// A running audio device keeps its process busy even when it plays silence, so the speaker
// closes it once a second has passed with no tone sounding or scheduled, and opens it again for
// the next tone. Opening and closing block (an audio server may take a second to close a stream),
// so they run on the speaker's own thread, never the caller's; while the device is closed that
// thread sleeps with no timeout until the next change.
//
// The device is first opened at once, so that the title tune finds it ready. Changes posted while
// it opens are kept and placed on their samples of the new stream, or, when their moment has
// passed by the time it runs, put in force at once (never sounding late and long). A device that
// fails its first open leaves the speaker silent for good; one that fails to open again is tried
// at the next tone.
//
// Times are the steady clock's, in whole milliseconds since its epoch, as the platform's clock
// reads. The speaker's thread takes no signal (it and the device threads it starts have every
// signal blocked): construct it before the program starts other threads.
class DeviceSpeaker : public Speaker {
  public:
    enum class State { Opening, Open, Closing, Closed, Silent };

    // What the open device gave.
    struct Device {
        std::string driver;
        int sampleRate = 0;
        int bufferFrames = 0;
        int latencyFrames = 0;  // from a change's moment to its sample in the device's stream
        // From the start of the latest open to the device's first callback; -1 until it came.
        double startMs = -1.0;
    };

    // Silence this long ends the device's stream: longer than any silence inside a tune.
    static constexpr std::chrono::milliseconds IdleClose{1000};

    // Returns at once; the device opens in the background. Without a thread of its own (the
    // system cannot start one) the speaker is silent from the start.
    DeviceSpeaker(std::unique_ptr<AudioDevice> device, std::unique_ptr<SpeakerTimer> timer);
    // Closes the device, which silences it, after waiting for an open in progress to end, but
    // never for long: a device call that has not returned by then is left to finish on the
    // speaker's own thread, which then closes what it opened and frees what it used (see
    // SpeakerThreadLeftRunning).
    ~DeviceSpeaker() override;
    DeviceSpeaker(const DeviceSpeaker&) = delete;
    DeviceSpeaker& operator=(const DeviceSpeaker&) = delete;

    // Never block: the change is queued for the audio callback, and the speaker's thread woken.
    void ToneOn(int hz, Millis at) override;
    void ToneOff(Millis at) override;
    // Silence from the device's next buffer on, dropping every queued change; returns once the
    // audio side has taken it (a device buffer or so), at once while no device runs, and within
    // two buffers' time when the device's callback has stopped.
    void Hush() override;

    State CurrentState() const;
    // Waits until the device is open or has failed to open, at most the given time.
    State WaitUntilSettled(std::chrono::milliseconds timeout) const;
    // Waits until the speaker is in the given state, at most the given time; gives the last seen.
    State WaitFor(State wanted, std::chrono::milliseconds timeout) const;
    // The open device; empty fields while none is open.
    Device OpenDevice() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace mistero
