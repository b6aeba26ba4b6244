// The page's speaker inside its AudioWorklet: the same PageSpeaker and synth as the program's,
// built once more as a small WebAssembly module of its own that the audio thread runs, so that
// its samples are the native synth's and a busy page can neither break nor delay them.
#include <emscripten/emscripten.h>

#include <array>
#include <optional>

#include "platform/web/page_speaker.h"

namespace {

// The samples of one render quantum of Web Audio.
constexpr int QuantumFrames = 128;

std::optional<mistero::PageSpeaker> speaker;
std::array<float, QuantumFrames> samples{};

}  // namespace

// The calls of the worklet's processor (speaker_worklet.js); it runs them on the audio thread
// only, one at a time.
extern "C" {

// Before any other call: the speaker, its samples PageSpeaker::WorkletLeadMs behind the game's
// timeline.
EMSCRIPTEN_KEEPALIVE void WorkletOpen() {
    speaker.emplace(mistero::PageSpeaker::WorkletLeadMs);
}

// The tone hz (0 = off) from the moment at on, posted by the game at now (the page's steady
// clock): 1 when a stream is to start for it.
EMSCRIPTEN_KEEPALIVE int WorkletPost(int hz, double at, double now) {
    return speaker->Post(hz, static_cast<mistero::Millis>(at), static_cast<mistero::Millis>(now))
               ? 1
               : 0;
}

EMSCRIPTEN_KEEPALIVE void WorkletHush() {
    speaker->Hush();
}

// The next quantum into WorkletSamples; now is the page's steady clock. 0 once the stream is
// to stop (its last samples are there all the same).
EMSCRIPTEN_KEEPALIVE int WorkletRender(int sampleRate, double now) {
    return speaker->Render(samples, sampleRate, now) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const float* WorkletSamples() {
    return samples.data();
}

EMSCRIPTEN_KEEPALIVE int WorkletLateChanges() {
    return speaker->LateChanges();
}
}
