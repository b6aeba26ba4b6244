// The page's speaker: streams started for a tone, clocked by their own samples, stopped when
// silent.
#include "platform/web/page_speaker.h"

#include <cmath>

#include "platform/synth/square_synth.h"

namespace mistero {

bool PageSpeaker::Post(int hz, Millis at, Millis now) {
    // A stopped stream stopped silent: an off changes nothing then.
    if (!running_ && hz <= 0) return false;
    queue_.Post(hz, at);
    if (renderer_) {
        // Where the renderer puts the change: later than the samples already rendered, unless
        // the game posted it late.
        const double due = (static_cast<double>(at) - anchorMs_) * sampleRate_ / 1000.0;
        const int lead = renderer_->LatencyFrames() - SquareSynth::DelayFrames;
        if (std::llround(due) + lead < frames_) ++late_;
    }
    if (running_) return false;
    running_ = true;
    requestedAt_ = now;
    return true;
}

bool PageSpeaker::Render(std::span<float> out, int sampleRate, double nowMs) {
    if (!renderer_) {
        const int lead = leadMs_ > 0 ? leadMs_ * sampleRate / 1000 : LeadBuffers * CallbackFrames;
        renderer_.emplace(queue_, sampleRate, lead, carried_);
        sampleRate_ = sampleRate;
        const double startMs = nowMs - static_cast<double>(requestedAt_);
        anchorMs_ = startMs > ToneRenderer::CatchUpMs ? nowMs : static_cast<double>(requestedAt_);
        frames_ = 0;
        lastSound_ = 0;
    }
    const double streamMs = anchorMs_ + static_cast<double>(frames_) * 1000.0 / sampleRate;
    renderer_->Render(out, std::llround(streamMs * 1e6));
    frames_ += static_cast<std::int64_t>(out.size());
    if (renderer_->Leave().hz != 0 || queue_.Front() != nullptr) lastSound_ = frames_;
    if (frames_ - lastSound_ < std::int64_t{IdleStopMs} * sampleRate / 1000) return true;
    carried_ = renderer_->Leave();
    renderer_.reset();
    running_ = false;
    return false;
}

}  // namespace mistero
