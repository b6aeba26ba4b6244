// The speaker on the page's Web Audio: the game's timed tone changes rendered by the shared
// square synth, in a stream that runs only while something sounds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "console/millis.h"
#include "platform/synth/tone_queue.h"
#include "platform/synth/tone_renderer.h"

namespace mistero {

// The speaker runs where the page's audio is made: in the page's AudioWorklet, where the game's
// changes come through the worklet's port, or, where a browser has no worklet, in the page's
// ScriptProcessorNode callback on the game's own thread. Either way the queue is only a
// hand-over here; what matters is that every change lands on its sample.
//
// A stream's samples are mapped to the steady clock from the moment the stream was asked
// for, and each later callback's time is that moment plus the samples rendered before it:
// the stream's own clock, which never jitters, so every tone keeps its length to the sample
// and a tune keeps its rhythm. The changes posted while the stream starts are placed on their
// samples too: after a start the sound runs behind the timeline by the time the browser took
// to start it, and catches up when the stream stops. A stream that took longer than
// ToneRenderer::CatchUpMs to start is mapped from its first callback instead.
//
// Silence for IdleStopMs stops the stream, so that a page waiting for a key does no work; the
// next tone starts another, carrying on from where the last one left off.
class PageSpeaker {
  public:
    // The samples of each callback: about 11 ms at 48 kHz.
    static constexpr int CallbackFrames = 512;
    // How far behind the timeline the samples run (with ToneRenderer::MarginMs): room for a
    // callback that runs ahead of its samples' moment (Chromium's by up to 8 ms) and for a
    // wait that wakes the game a few ms late.
    static constexpr int LeadBuffers = 2;
    static constexpr int IdleStopMs = 1000;
    // In the worklet the samples need no room for a late callback, and a tune's changes come
    // all at its start (the page's thread, which a long task can hold up, posts nothing more
    // while it plays): the lead is only the way of its first change from the page to the
    // audio thread, about four render quanta.
    static constexpr int WorkletLeadMs = 10;

    // The speaker of the ScriptProcessorNode's stream, LeadBuffers callbacks behind.
    PageSpeaker() = default;
    // The speaker whose samples run leadMs behind the timeline (with ToneRenderer::MarginMs).
    explicit PageSpeaker(int leadMs) : leadMs_(leadMs) {}

    // Game side: the tone hz (0 = off) from the moment at on; now is the steady clock. True
    // when the page must start a stream for it (none runs); its first callback comes to Render.
    bool Post(int hz, Millis at, Millis now);
    // Game side: silence from the next callback on, every queued change dropped.
    void Hush() { queue_.Hush(); }

    // Audio side: the next samples of the stream; nowMs is the steady clock at the call. False
    // once the speaker has been silent for IdleStopMs: the page stops the stream, and Render
    // is not called again until the next start.
    bool Render(std::span<float> out, int sampleRate, double nowMs);

    // The changes posted after the samples they were due on had been rendered, so that they
    // sounded late; for the page's benchmark.
    int LateChanges() const { return late_; }

  private:
    int leadMs_ = 0;  // 0: LeadBuffers callbacks
    ToneQueue queue_;
    std::optional<ToneRenderer> renderer_;
    ToneRenderer::Continuation carried_{};
    bool running_ = false;
    int sampleRate_ = 0;  // of the running stream, once it has started
    int late_ = 0;
    Millis requestedAt_ = 0;      // when the running stream was asked for
    double anchorMs_ = 0.0;       // the steady time of the stream's first sample
    std::int64_t frames_ = 0;     // samples rendered in this stream
    std::int64_t lastSound_ = 0;  // the end of the last callback with a tone on or one queued
};

}  // namespace mistero
