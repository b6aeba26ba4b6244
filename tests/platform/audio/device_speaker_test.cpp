// The speaker's device life on a scripted device and clock: open while there is something to
// play, closed a second after the last silence began, opened again for the next tone with that
// tone on its sample of the new stream, and never a wait with a timeout while closed; and its
// end, which never waits long for a device that does not return.
#include "platform/audio/device_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/tune.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/speaker.h"
#include "platform/audio/steady_timer.h"
#include "platform/synth/square_synth.h"
#include "platform/synth/tone_analysis.h"
#include "platform/synth/tone_queue.h"
#include "platform/synth/tone_renderer.h"
#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;
using namespace std::chrono_literals;
using State = DeviceSpeaker::State;
using testing::LargestJump;
using testing::LargestLevel;
using testing::MeasuredTune;
using testing::MeasureTune;

constexpr int Rate = 48000;
constexpr int Frames = 480;
constexpr std::int64_t PerMs = Rate / 1000;
constexpr std::int64_t Latency = Frames + ToneRenderer::MarginMs * PerMs + SquareSynth::DelayFrames;
constexpr std::int64_t NsPerMs = 1'000'000;
// Real time allowed for the speaker's thread to do what it must; never reached unless it hangs.
constexpr auto Patience = 10s;

// The speaker's clock, moved by the test. The test waits until the speaker's thread has settled
// into a wait before it looks or moves the clock on, so every run is the same.
class ScriptedTimer {
  public:
    std::int64_t NowNs() const {
        const std::lock_guard lock(mutex_);
        return nowNs_;
    }
    Millis NowMs() const { return NowNs() / NsPerMs; }

    void WaitUntil(std::optional<std::int64_t> deadlineNs) {
        std::unique_lock lock(mutex_);
        waiting_ = true;
        deadline_ = deadlineNs;
        changed_.notify_all();
        changed_.wait(lock, [this] { return wake_ || Due(); });
        wake_ = false;
        waiting_ = false;
        changed_.notify_all();
    }
    void Wake() {
        const std::lock_guard lock(mutex_);
        wake_ = true;
        changed_.notify_all();
    }

    void SetMs(Millis ms) {
        const std::lock_guard lock(mutex_);
        nowNs_ = ms * NsPerMs;
        changed_.notify_all();
    }
    // Waits until the speaker's thread sleeps with nothing to do; gives the deadline it sleeps
    // to, in whole ms rounded up, or nullopt when it sleeps until woken.
    std::optional<Millis> Settle() {
        std::unique_lock lock(mutex_);
        const bool settled =
            changed_.wait_for(lock, Patience, [this] { return waiting_ && !wake_ && !Due(); });
        // Thrown, not just reported, so that a loop over the clock ends rather than waits again.
        if (!settled) throw std::runtime_error("the speaker's thread never settled into a wait");
        if (!deadline_) return std::nullopt;
        return (*deadline_ + NsPerMs - 1) / NsPerMs;
    }

  private:
    bool Due() const { return deadline_ && nowNs_ >= *deadline_; }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t nowNs_ = 0;
    bool waiting_ = false;
    bool wake_ = false;
    std::optional<std::int64_t> deadline_;
};

// A device whose callbacks the test runs, one 10 ms buffer at a time, each on the scripted clock.
// Each open begins a new stream of samples. An open or a close can be held until the test lets
// it go, as a slow audio server holds them.
class ScriptedDevice {
  public:
    struct Stream {
        Millis firstCallbackMs = -1;
        std::vector<float> samples;
    };

    explicit ScriptedDevice(ScriptedTimer& timer) : timer_(timer) {}

    std::optional<AudioDevice::Format> Open(AudioSink& sink, const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        calls_.emplace_back("open");
        inOpen_ = true;
        changed_.notify_all();
        if (holdOpen_) changed_.wait(lock, stop, [this] { return openReleased_; });
        holdOpen_ = openReleased_ = inOpen_ = false;
        stopSeenInOpen_ = stop.stop_requested();
        const bool opens = openResults_.empty() || openResults_.front();
        if (!openResults_.empty()) openResults_.pop_front();
        if (!opens) return std::nullopt;
        sink_ = &sink;
        streams_.emplace_back();
        return AudioDevice::Format{"scripted", Rate, Frames};
    }
    void Start() {
        const std::lock_guard lock(mutex_);
        calls_.emplace_back("start");
        running_ = true;
        nextCallbackMs_ = timer_.NowMs() + startDelayMs_;
    }
    void Close() {
        std::unique_lock lock(mutex_);
        calls_.emplace_back("close");
        inClose_ = true;
        changed_.notify_all();
        // Callbacks may still come while the device closes.
        if (holdClose_) changed_.wait(lock, [this] { return closeReleased_; });
        holdClose_ = closeReleased_ = inClose_ = false;
        running_ = false;
        sink_ = nullptr;
    }

    // The next callback's moment, while the device runs.
    std::optional<Millis> NextCallbackMs() const {
        const std::lock_guard lock(mutex_);
        if (!running_) return std::nullopt;
        return nextCallbackMs_;
    }
    // One callback, now.
    void Pull() {
        const std::lock_guard lock(mutex_);
        ASSERT_TRUE(running_);
        Stream& stream = streams_.back();
        const Millis now = timer_.NowMs();
        if (stream.firstCallbackMs < 0) stream.firstCallbackMs = now;
        std::array<float, Frames> buffer{};
        sink_->Render(buffer, now * NsPerMs);
        stream.samples.insert(stream.samples.end(), buffer.begin(), buffer.end());
        nextCallbackMs_ = now + 10;
    }

    void HoldOpen() {
        Set([this] { holdOpen_ = true; });
    }
    void HoldClose() {
        Set([this] { holdClose_ = true; });
    }
    void ReleaseOpen() {
        Set([this] { openReleased_ = true; });
    }
    void ReleaseClose() {
        Set([this] { closeReleased_ = true; });
    }
    void WaitInOpen() {
        WaitFor([this] { return inOpen_; }, "an open");
    }
    void WaitInClose() {
        WaitFor([this] { return inClose_; }, "a close");
    }
    void SetOpenResults(std::deque<bool> results) {
        Set([&] { openResults_ = std::move(results); });
    }
    void SetStartDelayMs(Millis ms) {
        Set([&] { startDelayMs_ = ms; });
    }

    // The speaker's handle on this device comes and goes with the speaker's state, which its
    // thread may keep a little after the speaker itself is gone (a device call it did not wait
    // for on a busy machine).
    void Attach() {
        Set([this] { ++handles_; });
    }
    void Detach() {
        Set([this] { --handles_; });
    }
    // Waits until nothing of the speaker's can call this device any more. Past the patience the
    // test cannot go on without its device being used after it is gone: that ends the program.
    void WaitUnused() {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, Patience, [this] { return handles_ == 0; })) return;
        std::fputs("the speaker's thread still holds the scripted device\n", stderr);
        std::abort();
    }

    std::vector<std::string> Calls() const {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    int Count(const std::string& call) const {
        const std::vector<std::string> calls = Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    bool Running() const {
        const std::lock_guard lock(mutex_);
        return running_;
    }
    bool StopSeenInOpen() const {
        const std::lock_guard lock(mutex_);
        return stopSeenInOpen_;
    }
    std::vector<Stream> Streams() const {
        const std::lock_guard lock(mutex_);
        return streams_;
    }

  private:
    template <typename F>
    void Set(F f) {
        const std::lock_guard lock(mutex_);
        f();
        changed_.notify_all();
    }
    template <typename P>
    void WaitFor(P predicate, const char* what) {
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, Patience, predicate))
            << "the speaker never began " << what;
    }

    ScriptedTimer& timer_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::string> calls_;
    std::deque<bool> openResults_;  // of the next opens; an open with none left succeeds
    bool holdOpen_ = false, openReleased_ = false, inOpen_ = false, stopSeenInOpen_ = false;
    bool holdClose_ = false, closeReleased_ = false, inClose_ = false;
    bool running_ = false;
    int handles_ = 0;
    AudioSink* sink_ = nullptr;
    Millis startDelayMs_ = 1;  // from the start to the first callback
    Millis nextCallbackMs_ = 0;
    std::vector<Stream> streams_;
};

// What the speaker owns: handles on the test's timer and device.
class TimerHandle final : public SpeakerTimer {
  public:
    explicit TimerHandle(ScriptedTimer& timer) : timer_(timer) {}
    std::int64_t NowNs() const override { return timer_.NowNs(); }
    void WaitUntil(std::optional<std::int64_t> deadlineNs) override {
        timer_.WaitUntil(deadlineNs);
    }
    void Wake() override { timer_.Wake(); }

  private:
    ScriptedTimer& timer_;
};

class DeviceHandle final : public AudioDevice {
  public:
    explicit DeviceHandle(ScriptedDevice& device) : device_(device) { device_.Attach(); }
    ~DeviceHandle() override { device_.Detach(); }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
    std::optional<Format> Open(AudioSink& sink, const std::stop_token& stop) override {
        return device_.Open(sink, stop);
    }
    void Start() override { device_.Start(); }
    void Close() override { device_.Close(); }

  private:
    ScriptedDevice& device_;
};

class DeviceSpeakerTest : public ::testing::Test {
  protected:
    ~DeviceSpeakerTest() override { End(); }

    // The speaker, opening its device at the clock's present moment.
    void Make() {
        speaker_ = std::make_unique<DeviceSpeaker>(std::make_unique<DeviceHandle>(device_),
                                                   std::make_unique<TimerHandle>(timer_));
    }

    // The speaker gone, and with it everything its thread had: only then are the device's calls
    // all made.
    void End() {
        speaker_.reset();
        device_.WaitUnused();
    }

    // Runs the clock to the given moment: each callback of a running device on its moment, and
    // the speaker's thread woken at each of its deadlines.
    void RunTo(Millis end) {
        for (;;) {
            const std::optional<Millis> deadline = timer_.Settle();
            const std::optional<Millis> callback = device_.NextCallbackMs();
            const Millis now = timer_.NowMs();
            if (callback && *callback <= now) {
                device_.Pull();
                continue;
            }
            Millis next = end;
            if (deadline) next = std::min(next, *deadline);
            if (callback) next = std::min(next, *callback);
            if (next <= now) return;
            timer_.SetMs(next);
        }
    }
    // A tone change at its moment, as the console posts it.
    void ChangeAt(Millis at, int hz) {
        RunTo(at);
        if (hz > 0) {
            speaker_->ToneOn(hz, at);
        } else {
            speaker_->ToneOff(at);
        }
    }
    void ToneAt(Millis at, int hz, int ms) {
        ChangeAt(at, hz);
        ChangeAt(at + ms, 0);
    }

    // The only step of a stream with a single tone.
    static testing::MeasuredStep OnlyTone(const ScriptedDevice::Stream& stream, int hz, int ms) {
        const std::array<ToneStep, 1> step{{{hz, ms}}};
        const MeasuredTune tune = MeasureTune(stream.samples, Rate, step);
        EXPECT_EQ(tune.problem, "");
        if (tune.steps.empty()) return {};
        EXPECT_NEAR(tune.steps[0].hz, PitFrequency(hz), hz / 1000.0);
        return tune.steps[0];
    }

    ScriptedTimer timer_;
    ScriptedDevice device_{timer_};
    std::unique_ptr<DeviceSpeaker> speaker_;  // last: gone before what it uses
};

// The same, for the tests that bound a call's time on the wall clock, which a loaded machine can
// stretch: named RealTime, so that they run with make test and not in make check.
class DeviceSpeakerRealTimeTest : public DeviceSpeakerTest {};

// The tone at 3 s finds the device closed since the idle second after the first tone: it opens
// again, and the tone sounds a latency after its moment in the new stream, which starts, as the
// old one ended, at rest.
TEST_F(DeviceSpeakerTest, ClosesAfterAnIdleSecondAndReopensForTheNextTone) {
    Make();
    ToneAt(100, 440, 150);
    RunTo(1249);
    EXPECT_EQ(speaker_->CurrentState(), State::Open);
    RunTo(1250);
    EXPECT_EQ(speaker_->CurrentState(), State::Closed);
    EXPECT_EQ(device_.Calls(), (std::vector<std::string>{"open", "start", "close"}));
    // Closed, its thread sleeps until the next change: no timeout, no polling.
    RunTo(2999);
    EXPECT_EQ(timer_.Settle(), std::nullopt);

    ToneAt(3000, 392, 150);
    RunTo(3400);
    EXPECT_EQ(device_.Calls(),
              (std::vector<std::string>{"open", "start", "close", "open", "start"}));
    const std::vector<ScriptedDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(streams.size(), 2u);

    const ScriptedDevice::Stream& first = streams[0];
    const testing::MeasuredStep a = OnlyTone(first, 440, 150);
    EXPECT_EQ(a.start, (100 - first.firstCallbackMs) * PerMs + Latency);
    // The old stream was silent, exactly, for long before it stopped.
    EXPECT_EQ(LargestLevel(first.samples, std::ssize(first.samples) - Rate / 2), 0.0);

    const ScriptedDevice::Stream& second = streams[1];
    EXPECT_EQ(second.firstCallbackMs, 3001);
    const testing::MeasuredStep b = OnlyTone(second, 392, 150);
    EXPECT_EQ(b.start, (3000 - second.firstCallbackMs) * PerMs + Latency);
    EXPECT_EQ(b.end, b.start + 150 * PerMs);
    EXPECT_EQ(LargestLevel(second.samples, 0, b.start), 0.0);
    EXPECT_LE(LargestJump(second.samples, 0, b.start + 1), 0.55 * SquareSynth::Amplitude);
}

// What the game posts, at a moment of the scripted clock.
struct Change {
    Millis when;
    int hz;
    Millis at;
    bool hush = false;
};

struct IdleCase {
    const char* what;
    std::vector<Change> changes;
    std::optional<Millis> closesAt;  // none: still open at 10 s
};

class SpeakerIdleCloseTest : public DeviceSpeakerTest,
                             public ::testing::WithParamInterface<IdleCase> {};

// The idle second runs from the device's start or the last silence's moment, whichever is later,
// and never while a tone sounds.
TEST_P(SpeakerIdleCloseTest, ClosesASecondAfterTheLastSilence) {
    const IdleCase& c = GetParam();
    Make();
    for (const Change& change : c.changes) {
        RunTo(change.when);
        if (change.hush) {
            speaker_->Hush();
        } else if (change.hz > 0) {
            speaker_->ToneOn(change.hz, change.at);
        } else {
            speaker_->ToneOff(change.at);
        }
    }
    if (!c.closesAt) {
        RunTo(10'000);
        EXPECT_EQ(speaker_->CurrentState(), State::Open);
        EXPECT_EQ(timer_.Settle(), std::nullopt);
        return;
    }
    RunTo(*c.closesAt - 1);
    EXPECT_EQ(speaker_->CurrentState(), State::Open);
    RunTo(*c.closesAt);
    EXPECT_EQ(speaker_->CurrentState(), State::Closed);
    EXPECT_EQ(device_.Count("close"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeakerIdleCloseTest,
    ::testing::Values(IdleCase{"nothing played", {}, 1000},
                      IdleCase{"a short tone", {{100, 440, 100}, {250, 0, 250}}, 1250},
                      IdleCase{"a tone left on", {{100, 440, 100}}, std::nullopt},
                      IdleCase{
                          "a silence scheduled ahead", {{100, 440, 100}, {250, 0, 2000}}, 3000},
                      IdleCase{"a hush", {{100, 440, 100}, {400, 0, 0, true}}, 1400},
                      IdleCase{"a tone within the idle second",
                               {{100, 440, 100}, {250, 0, 250}, {900, 330, 900}, {1000, 0, 1000}},
                               2000}),
    mistero::testing::CaseName{});

struct ReopenCase {
    const char* what;
    Millis openMs;  // from the tone's moment to the device's first callback
    // Where the tone starts in the new stream: on its sample, or at once when that has passed.
    std::int64_t startSample;
};

class SpeakerReopenTest : public DeviceSpeakerTest,
                          public ::testing::WithParamInterface<ReopenCase> {};

// A tone that finds the device closed is posted while it opens. The new stream is anchored at its
// own first callback, so the tone keeps its moment plus the latency, if that is still to come.
TEST_P(SpeakerReopenTest, ToneAskedForWhileTheDeviceOpensKeepsItsPlace) {
    const ReopenCase& c = GetParam();
    Make();
    RunTo(2000);
    ASSERT_EQ(speaker_->CurrentState(), State::Closed);
    device_.HoldOpen();
    device_.SetStartDelayMs(0);
    speaker_->ToneOn(440, 2000);
    device_.WaitInOpen();
    timer_.SetMs(2000 + c.openMs);
    device_.ReleaseOpen();
    RunTo(2150);
    speaker_->ToneOff(2150);
    RunTo(2500);

    const std::vector<ScriptedDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(streams.size(), 2u);
    const ScriptedDevice::Stream& stream = streams[1];
    EXPECT_EQ(stream.firstCallbackMs, 2000 + c.openMs);
    const std::int64_t end = (2150 - stream.firstCallbackMs) * PerMs + Latency;
    const testing::MeasuredStep tone =
        OnlyTone(stream, 440, static_cast<int>((end - c.startSample) / PerMs));
    EXPECT_EQ(tone.start, c.startSample);
    EXPECT_EQ(tone.end, end);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, SpeakerReopenTest,
    ::testing::Values(ReopenCase{"quick", 2, Latency - 2 * PerMs},
                      ReopenCase{"just within the latency", 13, Latency - 13 * PerMs},
                      ReopenCase{"slower than the latency", 30, SquareSynth::DelayFrames}),
    mistero::testing::CaseName{});

// A tone that comes while the device closes, and that its last callback already put in force,
// sounds on from the first sample of the stream opened for it.
TEST_F(DeviceSpeakerTest, ToneArrivingWhileClosingSoundsOnInTheNextStream) {
    Make();
    ToneAt(100, 440, 150);
    RunTo(1249);
    device_.HoldClose();
    timer_.SetMs(1250);
    device_.WaitInClose();
    speaker_->ToneOn(330, 1230);
    device_.Pull();
    device_.ReleaseClose();
    RunTo(1400);
    speaker_->ToneOff(1400);
    RunTo(1700);

    EXPECT_EQ(device_.Count("open"), 2);
    const std::vector<ScriptedDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(streams.size(), 2u);
    const ScriptedDevice::Stream& next = streams[1];
    const std::int64_t end = (1400 - next.firstCallbackMs) * PerMs + Latency;
    const testing::MeasuredStep tone =
        OnlyTone(next, 330, static_cast<int>((end - SquareSynth::DelayFrames) / PerMs));
    EXPECT_EQ(tone.start, SquareSynth::DelayFrames);
    EXPECT_EQ(tone.end, end);
}

// The tone an overflow put in force, long since silenced, is not put in force again by the
// next stream: the new stream is silent until its own tone.
TEST_F(DeviceSpeakerTest, NextStreamDoesNotTakeAnOldEpochAgain) {
    Make();
    RunTo(100);
    for (int i = 0; i < 2 * static_cast<int>(ToneQueue::Capacity); ++i) {
        speaker_->ToneOn(i % 2 == 0 ? 330 : 440, 100);
    }
    ChangeAt(250, 0);
    RunTo(1250);
    ASSERT_EQ(speaker_->CurrentState(), State::Closed);
    ToneAt(3000, 392, 150);
    RunTo(3400);

    const std::vector<ScriptedDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(streams.size(), 2u);
    const testing::MeasuredStep tone = OnlyTone(streams[1], 392, 150);
    EXPECT_EQ(tone.start, (3000 - streams[1].firstCallbackMs) * PerMs + Latency);
    EXPECT_EQ(LargestLevel(streams[1].samples, 0, tone.start), 0.0);
}

// A hush or a silence while the device is closed has nothing to stop: it opens nothing, returns
// at once, and the next tone plays as usual.
TEST_F(DeviceSpeakerRealTimeTest, HushWhileClosedOpensNothing) {
    Make();
    RunTo(1000);
    ASSERT_EQ(speaker_->CurrentState(), State::Closed);
    RunTo(1500);
    const auto before = std::chrono::steady_clock::now();
    speaker_->Hush();
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - before;
    ChangeAt(1600, 0);
    RunTo(2000);
    EXPECT_LT(took.count(), 50.0);  // a hush that waited for the device would take 100 ms
    EXPECT_EQ(speaker_->CurrentState(), State::Closed);
    EXPECT_EQ(timer_.Settle(), std::nullopt);
    EXPECT_EQ(device_.Count("open"), 1);

    ToneAt(2000, 440, 150);
    RunTo(2400);
    const std::vector<ScriptedDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(streams.size(), 2u);
    const testing::MeasuredStep tone = OnlyTone(streams[1], 440, 150);
    EXPECT_EQ(tone.start, (2000 - streams[1].firstCallbackMs) * PerMs + Latency);
}

// The program's end while the device's callback has stopped (a sound server holding the stream),
// a tone on: the hush at the end and the speaker's destruction wait for no acknowledgement that
// will never come; closing the device is the hush. The median of a few ends keeps a loaded
// machine's odd late wake-up out of the figure, which a wait for the acknowledgement would put
// above 100 ms every time.
TEST_F(DeviceSpeakerRealTimeTest, EndWithTheCallbackStoppedWaitsForNoAcknowledgement) {
    constexpr int Ends = 5;
    std::array<double, Ends> took{};
    for (int i = 0; i < Ends; ++i) {
        const Millis begin = timer_.NowMs();
        Make();
        ChangeAt(begin + 100, 440);
        RunTo(begin + 200);
        ASSERT_EQ(speaker_->CurrentState(), State::Open);
        const auto before = std::chrono::steady_clock::now();
        speaker_->Hush();
        End();
        took[static_cast<std::size_t>(i)] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count();
        EXPECT_FALSE(SpeakerThreadLeftRunning());
        EXPECT_FALSE(device_.Running());
    }
    EXPECT_EQ(device_.Count("close"), Ends);
    std::sort(took.begin(), took.end());
    std::printf("[ callback stopped ] the end took %.1f ms (median of %d; %.1f..%.1f)\n",
                took[Ends / 2], Ends, took.front(), took.back());
    EXPECT_LT(took[Ends / 2], 100.0);
    EXPECT_LT(took.back(), 1000.0);
}

// A device that never opens leaves the speaker silent: no second try, nothing queued.
TEST_F(DeviceSpeakerTest, FirstOpenFailingLeavesItSilentForGood) {
    device_.SetOpenResults({false});
    Make();
    EXPECT_EQ(speaker_->WaitUntilSettled(Patience), State::Silent);
    speaker_->ToneOn(440, 0);
    speaker_->ToneOff(150);
    speaker_->Hush();
    timer_.SetMs(5000);
    End();
    EXPECT_EQ(device_.Calls(), (std::vector<std::string>{"open"}));
}

// One that opened once but fails to open again is tried at the next tone.
TEST_F(DeviceSpeakerTest, FailedReopenIsTriedAgainAtTheNextTone) {
    device_.SetOpenResults({true, false, true});
    Make();
    RunTo(1000);
    ChangeAt(2000, 440);
    RunTo(2001);
    EXPECT_EQ(speaker_->CurrentState(), State::Closed);
    EXPECT_EQ(timer_.Settle(), std::nullopt);
    ChangeAt(2150, 0);
    ToneAt(3000, 392, 150);
    RunTo(3400);
    EXPECT_EQ(device_.Count("open"), 3);
    EXPECT_EQ(speaker_->CurrentState(), State::Open);
    const std::vector<ScriptedDevice::Stream> streams = device_.Streams();
    ASSERT_EQ(streams.size(), 2u);
    const testing::MeasuredStep tone = OnlyTone(streams[1], 392, 150);
    EXPECT_EQ(tone.start, (3000 - streams[1].firstCallbackMs) * PerMs + Latency);
}

struct EndCase {
    const char* what;
    bool opens;  // how the open in progress ends
    std::vector<std::string> calls;
};

class SpeakerEndWhileOpeningTest : public DeviceSpeakerTest,
                                   public ::testing::WithParamInterface<EndCase> {};

// The speaker ends while its device opens: the open is asked to give up, and a device that opened
// all the same is closed, never started.
TEST_P(SpeakerEndWhileOpeningTest, DestructorWaitsForTheOpenAndClosesWhatOpened) {
    const EndCase& c = GetParam();
    device_.SetOpenResults({c.opens});
    device_.HoldOpen();
    Make();
    device_.WaitInOpen();
    std::thread ending([this] { End(); });
    ending.join();
    EXPECT_TRUE(device_.StopSeenInOpen());
    EXPECT_EQ(device_.Calls(), c.calls);
    EXPECT_FALSE(device_.Running());
}

INSTANTIATE_TEST_SUITE_P(Ends, SpeakerEndWhileOpeningTest,
                         ::testing::Values(EndCase{"open fails", false, {"open"}},
                                           EndCase{"open succeeds", true, {"open", "close"}}),
                         mistero::testing::CaseName{});

// What a device that holds one of its calls reports; the test keeps a share of it, since the
// device may outlive the speaker.
struct HeldCall {
    explicit HeldCall(std::string held) : call(std::move(held)) {}

    // Records the call and, when it is the one held, returns only once released or after the
    // hold, whatever the stop token says: as a client library whose server never answers.
    void Enter(const std::string& name) {
        std::unique_lock lock(mutex);
        calls.push_back(name);
        changed.notify_all();
        if (name == call) changed.wait_for(lock, Hold, [this] { return released; });
    }
    void WaitEntered(const std::string& name) {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(
            lock, Patience,
            [&] { return std::find(calls.begin(), calls.end(), name) != calls.end(); }))
            << "the speaker never called " << name;
    }
    void Release() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Waits for the device to be destroyed; gives the calls it had.
    std::vector<std::string> WaitDestroyed() {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, Patience, [this] { return destroyed; }))
            << "the device was never destroyed";
        return calls;
    }

    static constexpr auto Hold = 2s;
    const std::string call;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    bool released = false;
    bool destroyed = false;
};

class HoldingDevice final : public AudioDevice {
  public:
    explicit HoldingDevice(std::shared_ptr<HeldCall> held) : held_(std::move(held)) {}
    ~HoldingDevice() override {
        const std::lock_guard lock(held_->mutex);
        held_->destroyed = true;
        held_->changed.notify_all();
    }
    HoldingDevice(const HoldingDevice&) = delete;
    HoldingDevice& operator=(const HoldingDevice&) = delete;

    std::optional<Format> Open(AudioSink& /*sink*/, const std::stop_token& /*stop*/) override {
        held_->Enter("open");
        return Format{"holding", Rate, Frames};
    }
    void Start() override { held_->Enter("start"); }
    void Close() override { held_->Enter("close"); }

  private:
    std::shared_ptr<HeldCall> held_;
};

struct HeldCase {
    const char* what;  // the call held
    std::vector<std::string> calls;
};

class SpeakerEndWhileHeldRealTimeTest : public ::testing::TestWithParam<HeldCase> {};

// The speaker ends while its thread is held inside the device: the end comes at once all the
// same, and the thread, once the device lets it go, closes what opened and frees the device.
TEST_P(SpeakerEndWhileHeldRealTimeTest, EndsAtOnceAndLeavesTheDeviceToCloseLater) {
    const HeldCase& c = GetParam();
    auto held = std::make_shared<HeldCall>(c.what);
    auto speaker = std::make_unique<DeviceSpeaker>(std::make_unique<HoldingDevice>(held),
                                                   std::make_unique<SteadyTimer>());
    if (held->call == "close") {
        ASSERT_EQ(speaker->WaitFor(State::Open, Patience), State::Open);
    } else {
        held->WaitEntered(held->call);
    }
    const auto before = std::chrono::steady_clock::now();
    speaker.reset();
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - before;
    std::printf("[ %s held ] the speaker ended in %.1f ms\n", c.what, took.count());
    EXPECT_LT(took.count(), 100.0);
    EXPECT_TRUE(SpeakerThreadLeftRunning());
    held->Release();
    EXPECT_EQ(held->WaitDestroyed(), c.calls);
    // The thread's last steps follow the device's end.
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (SpeakerThreadLeftRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(SpeakerThreadLeftRunning());
}

INSTANTIATE_TEST_SUITE_P(Calls, SpeakerEndWhileHeldRealTimeTest,
                         ::testing::Values(HeldCase{"open", {"open", "close"}},
                                           HeldCase{"close", {"open", "start", "close"}}),
                         mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero
