// The page's speaker against a simulated page: each stream's samples mapped to the steady clock
// from the moment it was asked for (or, when it took too long to start, from its first callback),
// every tone's edges on their samples, the stream stopped after a second of silence, and the
// changes that came after their samples counted.
#include "platform/web/page_speaker.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "console/tune.h"
#include "platform/synth/square_synth.h"
#include "platform/synth/tone_analysis.h"
#include "platform/synth/tone_renderer.h"
#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;
constexpr int Rate = 48000;
constexpr std::int64_t PerMs = Rate / 1000;
constexpr std::int64_t Frames = PageSpeaker::CallbackFrames;
constexpr std::int64_t IdleFrames = std::int64_t{PageSpeaker::IdleStopMs} * PerMs;
// From a change's moment to its first sample in the stream.
constexpr std::int64_t Latency =
    PageSpeaker::LeadBuffers * Frames + ToneRenderer::MarginMs * PerMs + SquareSynth::DelayFrames;

// The sample at which a change of the moment at sounds, in a stream mapped from the moment
// anchor.
constexpr std::int64_t OnSample(Millis at, Millis anchor) {
    return (at - anchor) * PerMs + Latency;
}

// The game posts the tone hz (0 = off) for the moment at, when the steady clock reads when.
struct PagePost {
    Millis when;
    int hz;
    Millis at;
};

// A tone as the stream sounds it: [start, end) in the stream's samples.
struct HeardTone {
    int hz;
    std::int64_t start;
    std::int64_t end;
};

struct StreamCase {
    const char* what;
    Millis startMs;  // from a stream's request to its first callback
    std::vector<PagePost> posts;
    std::vector<std::vector<HeardTone>> streams;  // the tones of each stream, back to back
    int late;
};

struct PageStream {
    std::vector<float> samples;
    bool stopped = false;
};

// The page: a post that asks for a stream has its first callback startMs later, and the next
// ones follow at the pace of the samples (the audio clock), until the speaker stops the stream.
// Each post comes before a callback of the same moment.
std::vector<PageStream> Play(PageSpeaker& speaker, const StreamCase& c) {
    std::vector<PageStream> streams;
    std::optional<double> firstCallback;
    std::int64_t callbacks = 0;
    std::vector<float> buffer(static_cast<std::size_t>(Frames));
    const double endMs = static_cast<double>(c.posts.back().when) + 3000.0;
    std::size_t next = 0;
    for (;;) {
        std::optional<double> callback;
        if (firstCallback) {
            callback = *firstCallback + static_cast<double>(callbacks * Frames) * 1000.0 / Rate;
        }
        if (next < c.posts.size() &&
            (!callback || static_cast<double>(c.posts[next].when) <= *callback)) {
            const PagePost& post = c.posts[next++];
            if (speaker.Post(post.hz, post.at, post.when)) {
                EXPECT_FALSE(callback) << "a stream asked for while one runs";
                streams.emplace_back();
                firstCallback = static_cast<double>(post.when + c.startMs);
                callbacks = 0;
            }
            continue;
        }
        if (!callback || *callback > endMs) break;
        const bool running = speaker.Render(buffer, Rate, *callback);
        streams.back().samples.insert(streams.back().samples.end(), buffer.begin(), buffer.end());
        ++callbacks;
        if (!running) {
            streams.back().stopped = true;
            firstCallback.reset();
        }
    }
    return streams;
}

class PageSpeakerTest : public ::testing::TestWithParam<StreamCase> {};

// Each stream is silent until its first tone, sounds its tones with their edges on their
// samples, and stops once a second has passed after its last tone's end (within a callback).
TEST_P(PageSpeakerTest, TonesLandOnTheirSamplesOfTheirStream) {
    const StreamCase& c = GetParam();
    PageSpeaker speaker;
    const std::vector<PageStream> streams = Play(speaker, c);
    ASSERT_EQ(streams.size(), c.streams.size());
    for (std::size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "stream " << i + 1);
        const std::vector<float>& samples = streams[i].samples;
        const std::vector<HeardTone>& heard = c.streams[i];
        std::vector<ToneStep> steps;
        steps.reserve(heard.size());
        for (const HeardTone& tone : heard) {
            steps.push_back({tone.hz, static_cast<int>((tone.end - tone.start) / PerMs)});
        }
        const testing::MeasuredTune tune = testing::MeasureTune(samples, Rate, steps);
        ASSERT_EQ(tune.problem, "");
        ASSERT_EQ(tune.steps.size(), heard.size());
        for (std::size_t k = 0; k < heard.size(); ++k) {
            EXPECT_EQ(tune.steps[k].start, heard[k].start) << "tone " << k + 1;
            EXPECT_EQ(tune.steps[k].end, heard[k].end) << "tone " << k + 1;
            EXPECT_NEAR(tune.steps[k].hz, PitFrequency(heard[k].hz), heard[k].hz / 1000.0);
        }
        EXPECT_EQ(testing::LargestLevel(samples, 0, heard.front().start), 0.0);
        EXPECT_TRUE(streams[i].stopped);
        const std::int64_t silence = std::ssize(samples) - heard.back().end;
        EXPECT_GE(silence, IdleFrames - Frames);
        EXPECT_LE(silence, IdleFrames + Frames);
    }
    EXPECT_EQ(speaker.LateChanges(), c.late);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PageSpeakerTest,
    ::testing::Values(
        // Mapped from its first callback instead, the tone would start at once and be 40 ms
        // shorter.
        StreamCase{"mapped from the moment it was asked for",
                   40,
                   {{1000, 440, 1000}, {1150, 0, 1150}},
                   {{{440, OnSample(1000, 1000), OnSample(1150, 1000)}}},
                   0},
        StreamCase{"changes posted while it starts",
                   150,
                   {{1000, 440, 1000}, {1100, 392, 1100}, {1140, 0, 1140}},
                   {{{440, OnSample(1000, 1000), OnSample(1100, 1000)},
                     {392, OnSample(1100, 1000), OnSample(1140, 1000)}}},
                   0},
        StreamCase{"started just within the catch-up",
                   240,
                   {{1000, 440, 1000}, {1450, 0, 1450}},
                   {{{440, OnSample(1000, 1000), OnSample(1450, 1000)}}},
                   0},
        // The first tone's moment has passed when the stream is mapped: it sounds at once.
        StreamCase{"started later than the catch-up, mapped from its first callback",
                   300,
                   {{1000, 440, 1000}, {1450, 0, 1450}},
                   {{{440, SquareSynth::DelayFrames, OnSample(1450, 1300)}}},
                   0},
        // Nine callbacks had rendered the stream's first 4,608 samples when the change for
        // sample 4,048 came: it sounds from the next callback's first sample.
        StreamCase{"a change posted after its samples",
                   10,
                   {{1000, 440, 1000}, {1100, 392, 1060}, {1200, 0, 1200}},
                   {{{440, OnSample(1000, 1000), 9 * Frames + SquareSynth::DelayFrames},
                     {392, 9 * Frames + SquareSynth::DelayFrames, OnSample(1200, 1000)}}},
                   1},
        // The off at 2.5 s finds the stream stopped and starts none; the tone at 3 s starts
        // the next, mapped from its own request.
        StreamCase{"stopped when idle, the next tone in a new stream",
                   10,
                   {{1000, 440, 1000},
                    {1150, 0, 1150},
                    {2500, 0, 2500},
                    {3000, 392, 3000},
                    {3100, 0, 3100}},
                   {{{440, OnSample(1000, 1000), OnSample(1150, 1000)}},
                    {{392, OnSample(3000, 3000), OnSample(3100, 3000)}}},
                   0}),
    mistero::testing::CaseName{});

// The worklet's speaker, rendered in Web Audio's quanta of 128 samples, its stream already
// running: the title tune's changes, all posted at once when the page reaches the tune, sound
// every step on its samples however busy the page is afterwards (it posts nothing more); a
// tune posted later than the lead after its start sounds its first change late, counted, and
// the rest on their moments.
struct WholeTuneCase {
    const char* what;
    Millis postedAfter;  // from the tune's first moment to its post
    int late;
};

class WorkletSpeakerTest : public ::testing::TestWithParam<WholeTuneCase> {};

TEST_P(WorkletSpeakerTest, AWholeTunePostedAtItsStartLandsOnItsSamples) {
    const WholeTuneCase& c = GetParam();
    constexpr std::int64_t Quantum = 128;
    constexpr std::int64_t WorkletLatency =
        (PageSpeaker::WorkletLeadMs + ToneRenderer::MarginMs) * PerMs + SquareSynth::DelayFrames;
    constexpr Millis Anchor = 500;
    // The tune's changes with their moments, the last one its end.
    std::vector<std::pair<int, Millis>> tune;
    Millis at = 1000;
    for (const ToneStep& step : testing::TitleTune) {
        tune.emplace_back(step.hz, at);
        at += step.ms;
    }
    tune.emplace_back(0, at);

    PageSpeaker speaker(PageSpeaker::WorkletLeadMs);
    // A short tone before keeps the stream running.
    ASSERT_TRUE(speaker.Post(330, Anchor, Anchor));
    ASSERT_FALSE(speaker.Post(0, Anchor + 100, Anchor));
    const Millis posted = tune.front().second + c.postedAfter;
    bool sent = false;
    std::vector<float> samples;
    std::vector<float> quantum(static_cast<std::size_t>(Quantum));
    for (bool running = true; running;) {
        const double now =
            static_cast<double>(Anchor) + static_cast<double>(std::ssize(samples)) * 1000.0 / Rate;
        if (!sent && now >= static_cast<double>(posted)) {
            for (const auto& [hz, moment] : tune) ASSERT_FALSE(speaker.Post(hz, moment, posted));
            sent = true;
        }
        running = speaker.Render(quantum, Rate, now);
        samples.insert(samples.end(), quantum.begin(), quantum.end());
    }

    const testing::MeasuredTune measured =
        testing::MeasureTune(samples, Rate, testing::TitleTune, (900 - Anchor) * PerMs);
    ASSERT_EQ(measured.problem, "");
    if (c.late == 0) {
        for (std::size_t k = 0; k < measured.steps.size(); ++k) {
            EXPECT_EQ(measured.steps[k].start, (tune[k].second - Anchor) * PerMs + WorkletLatency)
                << "step " << k + 1;
        }
    }
    EXPECT_EQ(speaker.LateChanges(), c.late);
}

INSTANTIATE_TEST_SUITE_P(
    WholeTune, WorkletSpeakerTest,
    ::testing::Values(WholeTuneCase{"posted at its start", 0, 0},
                      WholeTuneCase{"posted as late as the lead", PageSpeaker::WorkletLeadMs, 0},
                      // Only the first change's samples have gone; it sounds from the post on.
                      WholeTuneCase{"posted 40 ms after its start", 40, 1}),
    mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero
