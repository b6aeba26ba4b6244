// What the speaker needs of an audio device and of time, so that its opening and closing can run
// against a real device or a scripted one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

namespace mistero {

// Whatever fills the device's buffers; called on the device's own thread.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // Fills out with the next samples; nowNs is the steady clock at the call, in nanoseconds.
    virtual void Render(std::span<float> out, std::int64_t nowNs) = 0;
};

// An output stream of mono float samples. Open, Start and Close may block for long (an audio
// server's round trips): the speaker calls them only on its own thread, one at a time.
class AudioDevice {
  public:
    struct Format {
        std::string driver;
        int sampleRate = 0;
        int bufferFrames = 0;
    };

    virtual ~AudioDevice() = default;
    // Opens the device with its buffers not yet asked for; nullopt when it cannot be opened.
    // Gives up early, opening nothing, once stop is requested.
    virtual std::optional<Format> Open(AudioSink& sink, const std::stop_token& stop) = 0;
    // From here on the device asks the sink for its buffers.
    virtual void Start() = 0;
    // Stops and closes the device: once this returns, the sink is never called again.
    virtual void Close() = 0;
};

// The speaker thread's clock and its only way to block.
class SpeakerTimer {
  public:
    virtual ~SpeakerTimer() = default;
    // The steady clock, in nanoseconds.
    virtual std::int64_t NowNs() const = 0;
    // Blocks until Wake is called (or was, since the last wait returned) or the clock reaches
    // the deadline; with no deadline, until Wake alone, with no wake-up meanwhile.
    virtual void WaitUntil(std::optional<std::int64_t> deadlineNs) = 0;
    // Ends the wait in progress or the next one. Any thread; holds it up for a moment at most.
    virtual void Wake() = 0;
};

}  // namespace mistero
