// Placing tone changes on their samples and following the audio device's clock.
#include "platform/synth/tone_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace mistero {
namespace {

constexpr std::int64_t NsPerMs = 1'000'000;

// Division rounded to the nearest whole number, halves upward, for either sign.
std::int64_t DivideRounded(std::int64_t a, std::int64_t b) {
    const std::int64_t twice = 2 * a + b;
    const std::int64_t q = twice / (2 * b);
    return (twice % (2 * b) < 0) ? q - 1 : q;
}

}  // namespace

ToneRenderer::ToneRenderer(ToneQueue& queue, int sampleRate, int bufferFrames)
    : ToneRenderer(queue, sampleRate, bufferFrames, Continuation{}) {}

ToneRenderer::ToneRenderer(ToneQueue& queue, int sampleRate, int bufferFrames, Continuation from)
    : queue_(queue),
      synth_(sampleRate),
      sampleRate_(sampleRate),
      latency_(bufferFrames + MarginMs * sampleRate / 1000),
      epoch_(from.epoch) {
    // A fresh synthesizer is at rest: the tone carried over starts with the usual soft step.
    synth_.SetTone(from.hz);
}

std::int64_t ToneRenderer::SampleOf(Millis at) const {
    return anchorSample_ + DivideRounded((at - anchorMs_) * sampleRate_, 1000) + latency_;
}

void ToneRenderer::FollowDevice(std::int64_t nowNs) {
    if (!started_) {
        started_ = true;
        anchorMs_ = nowNs / NsPerMs;
        anchorSample_ = -std::llround(static_cast<double>(nowNs % NsPerMs) * sampleRate_ / 1e9);
        windowLead_ = -std::numeric_limits<double>::infinity();
        return;
    }
    // How far the device's position runs ahead of where the mapping puts the present moment.
    const double present = static_cast<double>(anchorSample_) +
                           static_cast<double>(nowNs - anchorMs_ * NsPerMs) * sampleRate_ / 1e9;
    const double lead = static_cast<double>(position_) - present;
    const double perMs = sampleRate_ / 1000.0;
    if (lead > RunAheadMs * perMs || lead < -CatchUpMs * perMs) {
        const auto shift = static_cast<std::int64_t>(std::ceil(lead));
        anchorSample_ += shift;
        windowLead_ = lead - static_cast<double>(shift);
        windowFrames_ = 0;
        return;
    }
    windowLead_ = std::max(windowLead_, lead);
    if (windowFrames_ < sampleRate_ / 10) return;
    // A device slower than the clock leaves a growing lag; take it back while nothing sounds,
    // and has not for longer than any silence inside a tune.
    const bool idle =
        synth_.Tone() == 0 && queue_.Front() == nullptr && position_ - lastChange_ >= sampleRate_;
    if (idle && windowLead_ < -perMs) {
        anchorSample_ += static_cast<std::int64_t>(std::ceil(windowLead_));
    }
    windowLead_ = -std::numeric_limits<double>::infinity();
    windowFrames_ = 0;
}

void ToneRenderer::TakeEpoch() {
    epoch_ = queue_.Epoch();
    synth_.SetTone(queue_.EpochTone());
    lastChange_ = position_;
    queue_.Acknowledge(epoch_);
}

void ToneRenderer::Render(std::span<float> out, std::int64_t nowNs) {
    FollowDevice(nowNs);
    if (queue_.Epoch() != epoch_) TakeEpoch();

    const auto frames = static_cast<std::int64_t>(out.size());
    std::int64_t done = 0;
    while (done < frames) {
        const ToneEvent* event = queue_.Front();
        std::int64_t until = frames;
        if (event != nullptr) {
            if (event->epoch != epoch_) {
                // Posted before a hush or an overflow: void. Posted after one this callback has
                // not seen yet: take that epoch first.
                if (static_cast<std::int32_t>(event->epoch - epoch_) > 0) {
                    TakeEpoch();
                } else {
                    queue_.Pop();
                }
                continue;
            }
            const std::int64_t due = SampleOf(event->at) - position_;
            if (due <= done) {
                // Due now, or late: in force from this sample, never made up by sounding longer.
                synth_.SetTone(event->hz);
                lastChange_ = position_ + done;
                queue_.Pop();
                continue;
            }
            until = std::min(frames, due);
        }
        synth_.Render(
            out.subspan(static_cast<std::size_t>(done), static_cast<std::size_t>(until - done)));
        done = until;
    }
    position_ += frames;
    windowFrames_ += frames;
}

}  // namespace mistero
