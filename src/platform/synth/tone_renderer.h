// The audio side of the speaker: places each timed tone change on its exact sample and renders.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "console/millis.h"
#include "platform/synth/square_synth.h"
#include "platform/synth/tone_queue.h"

namespace mistero {

// Runs inside the audio callback: no lock, no allocation, no system call but the clock read that
// the caller passes in. The steady clock is mapped to the sample count from one anchor, taken at
// the first callback, and every change sounds a fixed latency after its moment: one device buffer
// plus MarginMs, so that a change posted at its moment reaches the callback before its sample is
// rendered. Positions are rounded on the whole time since the anchor, so a tune never drifts.
//
// The anchor moves only to follow the device: at once when the device asks for samples earlier
// than the mapping expects by more than RunAheadMs (it runs fast), or falls behind it by more than
// CatchUpMs (a stall, a suspended process); a smaller lag (a slow device) is taken back only once
// the speaker has been idle for a second, longer than any silence inside a tune.
//
// One renderer serves one device stream. A device opened again gets a new renderer, anchored at the
// new stream's first callback, that carries on from where the last one left off.
class ToneRenderer {
  public:
    // Where a renderer left its stream: the epoch it had taken and the tone in force. The renderer
    // of the next stream starts from there, so that a hush or an overflow already taken is not
    // taken again, and a tone still sounding sounds on from the new stream's first sample.
    struct Continuation {
        std::uint32_t epoch = 0;
        int hz = 0;
    };

    static constexpr int MarginMs = 3;
    // The device may ask this much earlier than the mapping expects (its callbacks jitter) before
    // the mapping moves: less than the margin, so a change posted on time is still seen.
    static constexpr double RunAheadMs = 1.5;
    // A lag beyond this (a stalled device, a stopped process) is caught up at once, even in the
    // middle of a tune; a smaller one keeps the tune's rhythm and is taken back when idle. The
    // longest tune (8.5 s) on a device 1.5% slow stays below it.
    static constexpr double CatchUpMs = 250.0;

    // The renderer of a device's first stream, and of a stream that carries on from another.
    ToneRenderer(ToneQueue& queue, int sampleRate, int bufferFrames);
    ToneRenderer(ToneQueue& queue, int sampleRate, int bufferFrames, Continuation from);

    // Fills out with the next samples; nowNs is the steady clock at the call, in nanoseconds.
    void Render(std::span<float> out, std::int64_t nowNs);

    // The samples between a change's moment and its sound in the output.
    int LatencyFrames() const { return latency_ + SquareSynth::DelayFrames; }

    // Where this stream stops, for the next one; read once the device calls it no more.
    Continuation Leave() const { return {epoch_, synth_.Tone()}; }

  private:
    std::int64_t SampleOf(Millis at) const;
    void FollowDevice(std::int64_t nowNs);
    void TakeEpoch();

    ToneQueue& queue_;
    SquareSynth synth_;
    int sampleRate_;
    int latency_;
    bool started_ = false;
    std::int64_t position_ = 0;      // samples rendered so far
    Millis anchorMs_ = 0;            // this whole millisecond of the steady clock...
    std::int64_t anchorSample_ = 0;  // ...is this sample, before the latency
    std::uint32_t epoch_ = 0;
    double windowLead_ = 0.0;  // the most the device ran ahead of the mapping in this window
    std::int64_t windowFrames_ = 0;
    std::int64_t lastChange_ =
        std::numeric_limits<std::int32_t>::min();  // the last change's sample
};

}  // namespace mistero
