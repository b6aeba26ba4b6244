// The audio side of the speaker against simulated devices: every change on its sample, whatever
// the device's callbacks do, and the speaker never left sounding.
#include "platform/synth/tone_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/tune.h"
#include "platform/synth/tone_analysis.h"
#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;
using testing::DescribeTune;
using testing::LargestJump;
using testing::LargestLevel;
using testing::MeasuredTune;
using testing::MeasureTune;
using testing::TitleTune;

constexpr int Rate = 48000;
constexpr int Frames = 480;
constexpr int PerMs = Rate / 1000;
constexpr int Latency = Frames + ToneRenderer::MarginMs * PerMs + SquareSynth::DelayFrames;

// What the game thread does at a moment of real time: post a change, or hush.
struct Action {
    double whenMs;
    int hz;
    Millis at;
    bool hush = false;
};

// The changes of a tune played from start as the console plays it, each posted postDelayMs after
// its moment (the game thread's wake-up).
std::vector<Action> TuneActions(std::span<const ToneStep> steps, Millis start,
                                double postDelayMs = 0.2) {
    std::vector<Action> actions;
    Millis at = start;
    for (const ToneStep& step : steps) {
        actions.push_back({static_cast<double>(at) + postDelayMs, step.hz, at});
        at += step.ms;
    }
    actions.push_back({static_cast<double>(at) + postDelayMs, 0, at});
    return actions;
}

// A device: the moments of its callbacks, in ms.
struct DeviceModel {
    const char* what;
    double periodMs;       // between callbacks; 10 is the nominal rate
    double jitterMs;       // each callback early or late by up to this
    int burst;             // callbacks at once when it starts
    int toleranceSamples;  // of each step's length
    int totalToleranceSamples;
};

std::vector<double> Callbacks(const DeviceModel& model, double startMs, double endMs) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-model.jitterMs, model.jitterMs);
    std::vector<double> times(static_cast<std::size_t>(model.burst), startMs);
    for (double t = startMs + model.periodMs; t < endMs; t += model.periodMs) {
        times.push_back(std::max(times.back(), t + jitter(random)));
    }
    return times;
}

struct Playback {
    std::vector<float> samples;
    std::vector<double> callbackMs;  // the moment each buffer of Frames samples was asked for
    // The moment a sample was handed to the device.
    double HandedAt(std::int64_t sample) const {
        const auto k = static_cast<std::size_t>(sample / Frames);
        return callbackMs[k] + static_cast<double>(sample % Frames) / PerMs;
    }
};

// Runs the game's actions and the device's callbacks on one simulated timeline.
Playback Play(ToneQueue& queue, ToneRenderer& renderer, std::vector<Action> actions,
              const std::vector<double>& callbackMs, std::uint32_t* lastHush = nullptr) {
    std::stable_sort(actions.begin(), actions.end(),
                     [](const Action& a, const Action& b) { return a.whenMs < b.whenMs; });
    Playback playback{{}, callbackMs};
    std::size_t next = 0;
    std::vector<float> buffer(Frames);
    for (double t : callbackMs) {
        for (; next < actions.size() && actions[next].whenMs <= t; ++next) {
            if (actions[next].hush) {
                const std::uint32_t epoch = queue.Hush();
                if (lastHush != nullptr) *lastHush = epoch;
            } else {
                queue.Post(actions[next].hz, actions[next].at);
            }
        }
        renderer.Render(buffer, std::llround(t * 1e6));
        playback.samples.insert(playback.samples.end(), buffer.begin(), buffer.end());
    }
    return playback;
}

// The sample at which a change of the given moment sounds on a device anchored at ms 0.
std::int64_t MappedSample(Millis at) {
    return at * PerMs + Latency;
}

void ExpectTuneExact(const MeasuredTune& tune, std::span<const ToneStep> steps,
                     std::int64_t tolerance, const std::string& label) {
    ASSERT_EQ(tune.problem, "") << label;
    ASSERT_EQ(tune.steps.size(), steps.size()) << label;
    std::int64_t worstLength = 0;
    double worstFrequency = 0.0;
    const std::string table = DescribeTune(tune, Rate, steps, &worstLength, &worstFrequency);
    EXPECT_LE(worstLength, tolerance) << label << "\n" << table;
    EXPECT_LT(worstFrequency, 0.001) << label << "\n" << table;
}

// From the samples: no step out of or into silence larger than half the wave's swing (it is
// spread over two samples, as the wave's own edges are), and no jump anywhere larger than the
// largest of the wave's own edges.
void ExpectNoClick(std::span<const float> s, const MeasuredTune& tune,
                   std::span<const ToneStep> steps, const std::string& label) {
    double ownEdges = 0.0;
    for (const auto& step : tune.steps) ownEdges = std::max(ownEdges, step.edgeJump);
    ASSERT_GT(ownEdges, 0.0);
    EXPECT_LE(LargestJump(s, 0, static_cast<std::int64_t>(s.size())), ownEdges * 1.0001) << label;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].hz == 0) continue;
        const std::int64_t on = tune.steps[i].start;
        const std::int64_t off = tune.steps[i].end;
        if (i == 0 || steps[i - 1].hz == 0) {
            EXPECT_LE(LargestJump(s, on - 1, on + 1), 0.55 * SquareSynth::Amplitude)
                << label << " start of step " << i + 1;
        }
        if (i + 1 == steps.size() || steps[i + 1].hz == 0) {
            EXPECT_LE(LargestJump(s, off, off + 2), 0.55 * SquareSynth::Amplitude)
                << label << " end of step " << i + 1;
        }
    }
}

class DeviceTest : public ::testing::TestWithParam<DeviceModel> {};

// The title tune, started a second after the device, read back from the samples.
TEST_P(DeviceTest, TitleTuneStepsLandOnTheirSamples) {
    const DeviceModel& model = GetParam();
    ToneQueue queue;
    ToneRenderer renderer(queue, Rate, Frames);
    const Millis start = 1000;
    const Playback playback =
        Play(queue, renderer, TuneActions(TitleTune, start), Callbacks(model, 0.0, 6500.0));
    const MeasuredTune tune = MeasureTune(playback.samples, Rate, TitleTune);
    ExpectTuneExact(tune, TitleTune, model.toleranceSamples, model.what);
    ExpectNoClick(playback.samples, tune, TitleTune, model.what);

    const std::int64_t end = tune.steps.back().end;
    const std::int64_t total = end - tune.steps.front().start;
    EXPECT_LE(std::abs(total - std::int64_t{4825} * PerMs), model.totalToleranceSamples)
        << model.what;
    // Off at the end: low from the next sample, and exactly zero once the high-pass has settled.
    EXPECT_LT(LargestLevel(playback.samples, end + 1), 0.1 * SquareSynth::Amplitude);
    EXPECT_EQ(playback.samples.back(), 0.0f);

    const double onsetMs = playback.HandedAt(tune.steps.front().start) - start;
    EXPECT_GT(onsetMs, 0.0) << model.what;
    EXPECT_LT(onsetMs, 16.0) << model.what;
    std::printf("[ %s ] onset handed to the device %.2f ms after its moment\n", model.what,
                onsetMs);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceTest,
    ::testing::Values(DeviceModel{"steady", 10.0, 0.0, 1, 0, 0},
                      DeviceModel{"jittery", 10.0, 0.7, 1, 0, 0},
                      DeviceModel{"slow by 1%", 10.1, 0.0, 1, 0, 0},
                      DeviceModel{"three buffers at start", 10.0, 0.0, 3, 0, 0},
                      // The mapping moves with a fast device, so its steps are longer in samples
                      // (and right on its clock): by the run-ahead allowance now and then.
                      DeviceModel{"fast by 0.1%", 9.99, 0.0, 1, 80, 4825 * PerMs / 1000 + 80}),
    mistero::testing::CaseName{});

const DeviceModel Steady{"steady", 10.0, 0.0, 1, 0, 0};

// A change posted after its sample has been rendered sounds from the next buffer, and the one
// after it is on its own sample again: lateness is never carried on.
TEST(ToneRendererTest, LateChangeSoundsAtOnceAndTheNextIsOnTime) {
    ToneQueue queue;
    ToneRenderer renderer(queue, Rate, Frames);
    std::vector<Action> actions{
        {1000.2, 440, 1000}, {1162.0, 392, 1150}, {1300.2, 440, 1300}, {1450.2, 0, 1450}};
    const Playback playback = Play(queue, renderer, actions, Callbacks(Steady, 0.0, 2000.0));
    // The 392 Hz change was due in the buffer asked for at 1160 ms; it came at 1162.
    const std::int64_t lateStart = 117 * Frames + SquareSynth::DelayFrames;
    ASSERT_GT(lateStart, MappedSample(1150));
    const std::array<ToneStep, 3> heard{{{440, 0}, {392, 0}, {440, 150}}};
    std::array<ToneStep, 3> expected = heard;
    expected[0].ms = static_cast<int>((lateStart - MappedSample(1000)) / PerMs);
    expected[1].ms = static_cast<int>((MappedSample(1300) - lateStart) / PerMs);
    const MeasuredTune tune = MeasureTune(playback.samples, Rate, expected);
    ASSERT_EQ(tune.problem, "");
    EXPECT_EQ(tune.steps[0].start, MappedSample(1000));
    EXPECT_EQ(tune.steps[1].start, lateStart);
    EXPECT_EQ(tune.steps[2].start, MappedSample(1300));
    EXPECT_EQ(tune.steps[2].end, MappedSample(1450));
}

// The device opens 320 ms into the title tune: what has passed does not sound, the tone in force
// sounds at once, and the rest of the tune keeps its timeline.
TEST(ToneRendererTest, ChangesPostedBeforeTheDeviceRunsKeepTheirTimeline) {
    ToneQueue queue;
    ToneRenderer renderer(queue, Rate, Frames);
    const Playback playback =
        Play(queue, renderer, TuneActions(TitleTune, 0), Callbacks(Steady, 320.0, 5500.0));
    // Sample 0 is ms 320 of the timeline; the third step (440 Hz) lasts until ms 900.
    std::vector<ToneStep> rest(TitleTune.begin() + 2, TitleTune.end());
    rest[0].ms = 900 - 320 + Latency / PerMs;
    const MeasuredTune tune = MeasureTune(playback.samples, Rate, rest);
    EXPECT_EQ(tune.steps.front().start, SquareSynth::DelayFrames);
    ExpectTuneExact(tune, rest, 0, "late device");
    EXPECT_NEAR(tune.steps.front().hz, PitFrequency(440), 0.44);
}

// Hush silences from the next buffer's first sample and voids what was queued; the speaker then
// plays on normally.
TEST(ToneRendererTest, HushSilencesAtOnceAndVoidsTheQueue) {
    ToneQueue queue;
    ToneRenderer renderer(queue, Rate, Frames);
    std::uint32_t hush = 0;
    std::vector<Action> actions{{1000.2, 440, 1000},
                                {1044.0, 392, 1044},
                                {1045.0, 0, 0, true},
                                {1200.2, 330, 1200},
                                {1350.2, 0, 1350}};
    const Playback playback = Play(queue, renderer, actions, Callbacks(Steady, 0.0, 2000.0), &hush);
    EXPECT_TRUE(queue.Acknowledged(hush));
    // The buffer asked for at 1050 ms, as it leaves the synthesizer.
    const std::int64_t hushed = 105 * Frames + SquareSynth::DelayFrames;
    const auto& s = playback.samples;
    EXPECT_GT(LargestLevel(s, hushed - PerMs, hushed), 0.2);
    EXPECT_LE(std::abs(s[hushed]), 0.55 * SquareSynth::Amplitude);
    EXPECT_LT(LargestLevel(s, hushed + 1, MappedSample(1200) - 1), 0.1 * SquareSynth::Amplitude);
    const std::array<ToneStep, 1> after{{{330, 150}}};
    const MeasuredTune tune = MeasureTune(s, Rate, after, MappedSample(1200) - 100);
    ASSERT_EQ(tune.problem, "");
    EXPECT_EQ(tune.steps[0].start, MappedSample(1200));
    EXPECT_EQ(tune.steps[0].end, MappedSample(1350));
}

// A process stopped for five seconds (its device stopped with it) sounds its next tone a
// latency after its moment, not five seconds late.
TEST(ToneRendererTest, StoppedProcessCatchesUpWhenItResumes) {
    ToneQueue queue;
    ToneRenderer renderer(queue, Rate, Frames);
    std::vector<double> callbacks = Callbacks(Steady, 0.0, 2000.0);
    const std::vector<double> resumed = Callbacks(Steady, 7000.0, 8000.0);
    callbacks.insert(callbacks.end(), resumed.begin(), resumed.end());
    const Playback playback =
        Play(queue, renderer, {{7005.2, 440, 7005}, {7155.2, 0, 7155}}, callbacks);
    const std::array<ToneStep, 1> tone{{{440, 150}}};
    const MeasuredTune tune = MeasureTune(playback.samples, Rate, tone);
    ASSERT_EQ(tune.problem, "");
    const double onsetMs = playback.HandedAt(tune.steps[0].start) - 7005.0;
    EXPECT_GT(onsetMs, 0.0);
    EXPECT_LT(onsetMs, 16.0);
    EXPECT_EQ(tune.steps[0].end - tune.steps[0].start, 150 * PerMs);
}

// More changes than the ring holds while the device is not running: the latest one is in force
// when it starts, and later changes are placed as usual.
TEST(ToneRendererTest, FullQueueKeepsTheLatestTone) {
    ToneQueue queue;
    ToneRenderer renderer(queue, Rate, Frames);
    std::vector<Action> actions;
    actions.reserve(2002);
    for (int i = 0; i < 2000; ++i) actions.push_back({0.0, i % 2 == 0 ? 440 : 0, 0});
    actions.push_back({0.0, 392, 0});
    actions.push_back({400.2, 0, 400});
    const Playback playback = Play(queue, renderer, actions, Callbacks(Steady, 100.0, 1000.0));
    const std::array<ToneStep, 1> tone{{{392, 300 + Latency / PerMs}}};
    const MeasuredTune tune = MeasureTune(playback.samples, Rate, tone);
    ASSERT_EQ(tune.problem, "");
    EXPECT_EQ(tune.steps[0].start, SquareSynth::DelayFrames);
    EXPECT_NEAR(tune.steps[0].hz, PitFrequency(392), 0.392);
    EXPECT_EQ(tune.steps[0].end, 300 * PerMs + Latency);
}

}  // namespace
}  // namespace mistero
