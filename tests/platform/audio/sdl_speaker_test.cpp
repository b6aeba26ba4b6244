// The speaker on SDL's audio drivers without a sound card: the disk driver, paced in real time,
// records what a device would play; the dummy driver's device is closed when idle and opened
// again for a tone; a driver that does not exist leaves the speaker silent. Nothing may reach the
// terminal in any case. Each runs on real devices and the wall clock: named RealTime, so that
// they run with make test and not in make check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "console/tune.h"
#include "platform/audio/device_speaker.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/audio/speaker.h"
#include "platform/audio/steady_timer.h"
#include "platform/synth/square_synth.h"
#include "platform/synth/tone_analysis.h"
#include "platform/synth/tone_renderer.h"

namespace mistero {
namespace {

using namespace std::chrono_literals;
using testing::DescribeTune;
using testing::LargestJump;
using testing::MeasuredTune;
using testing::MeasureTune;
using testing::TitleTune;
using State = DeviceSpeaker::State;

// The speaker as the program opens it, with its state to be read.
std::unique_ptr<DeviceSpeaker> SdlSpeaker() {
    return std::make_unique<DeviceSpeaker>(MakeSdlAudioDevice(), std::make_unique<SteadyTimer>());
}

// Each buffer the device asked for: when, and how many frames.
struct Buffer {
    std::int64_t atNs = 0;
    std::int64_t frames = 0;
};

// The most any buffer came behind real time, in ms, on the clock's mapping at the first one; the
// renderer's own lag is never more (it takes some back while idle).
double WorstLagMs(const std::vector<Buffer>& buffers, int sampleRate) {
    double worst = 0.0;
    std::int64_t position = 0;
    for (const Buffer& buffer : buffers) {
        const double elapsedMs = static_cast<double>(buffer.atNs - buffers.front().atNs) / 1e6;
        worst = std::max(worst, elapsedMs - static_cast<double>(position) * 1000.0 / sampleRate);
        position += buffer.frames;
    }
    return worst;
}

// SDL's device with every buffer it asks for written down (the first MaxBuffers of them), so
// that a test sees when the device thread was late.
class RecordedDevice final : public AudioDevice, AudioSink {
  public:
    static constexpr std::size_t MaxBuffers = 4096;

    explicit RecordedDevice(std::vector<Buffer>& buffers)
        : device_(MakeSdlAudioDevice()), buffers_(buffers) {
        buffers_.reserve(MaxBuffers);
    }
    std::optional<Format> Open(AudioSink& sink, const std::stop_token& stop) override {
        sink_ = &sink;
        return device_->Open(*this, stop);
    }
    void Start() override { device_->Start(); }
    void Close() override { device_->Close(); }
    void Render(std::span<float> out, std::int64_t nowNs) override {
        if (buffers_.size() < MaxBuffers) {
            buffers_.push_back({nowNs, static_cast<std::int64_t>(out.size())});
        }
        sink_->Render(out, nowNs);
    }

  private:
    std::unique_ptr<AudioDevice> device_;
    std::vector<Buffer>& buffers_;
    AudioSink* sink_ = nullptr;
};

Millis NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntilMs(Millis deadline) {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadline)));
}

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Everything written to the standard output and error, by any thread, while it lives.
class CapturedOutput {
  public:
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        file_ = std::tmpfile();
        for (int fd : {1, 2}) {
            saved_.push_back(dup(fd));
            dup2(fileno(file_), fd);
        }
    }
    // Restores the streams and gives what was written.
    std::string Finish() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            dup2(saved_[static_cast<std::size_t>(fd - 1)], fd);
            close(saved_[static_cast<std::size_t>(fd - 1)]);
        }
        std::string text;
        std::rewind(file_);
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_))
            text += static_cast<char>(c);
        std::fclose(file_);
        return text;
    }

  private:
    std::FILE* file_;
    std::vector<int> saved_;
};

std::vector<float> ReadSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The context switches of each thread of this process, but the calling one and those already
// there before (a sanitizer's own): each is a wake-up.
std::map<std::string, long> WakeUpsOfNewThreads(const std::map<std::string, long>& before = {}) {
    const std::string self = std::to_string(syscall(SYS_gettid));
    std::map<std::string, long> counts;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::string tid = task.path().filename().string();
        if (tid == self || before.contains(tid)) continue;
        std::ifstream status(task.path() / "status");
        long total = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
        counts[tid] = total;
    }
    return counts;
}

// Plays steps as the console does: each change at its deadline, slept to on the steady clock.
// Gives the median time a call into the speaker took, in ms: a call that waited for the device
// would take a part of a buffer every time, while a loaded machine only preempts a few.
double PlayInRealTime(Speaker& speaker, std::span<const ToneStep> steps, Millis start) {
    std::vector<double> took;
    auto call = [&](int hz, Millis at) {
        SleepUntilMs(at);
        const auto before = std::chrono::steady_clock::now();
        if (hz > 0) {
            speaker.ToneOn(hz, at);
        } else {
            speaker.ToneOff(at);
        }
        took.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count());
    };
    Millis at = start;
    for (const ToneStep& step : steps) {
        call(step.hz, at);
        at += step.ms;
    }
    call(0, at);
    std::nth_element(took.begin(), took.begin() + static_cast<std::ptrdiff_t>(took.size() / 2),
                     took.end());
    return took[took.size() / 2];
}

// Posts every change of the steps at once, each with its moment on the timeline: where each
// lands then depends on the speaker's placing alone, not on when a loaded machine wakes the
// caller.
void PostAhead(Speaker& speaker, std::span<const ToneStep> steps, Millis start) {
    Millis at = start;
    for (const ToneStep& step : steps) {
        if (step.hz > 0) {
            speaker.ToneOn(step.hz, at);
        } else {
            speaker.ToneOff(at);
        }
        at += step.ms;
    }
    speaker.ToneOff(at);
}

// The title tune through the disk driver, paced at one 10 ms buffer every 10 ms, read back from
// the file it writes.
TEST(SdlSpeakerRealTimeTest, DiskDevicePlaysTheTitleTuneOnItsTimeline) {
    char path[] = "/tmp/mistero-disk-audio-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnvironment file("SDL_DISKAUDIOFILE", path);
    const ScopedEnvironment delay("SDL_DISKAUDIODELAY", "10");

    CapturedOutput output;
    State state;
    DeviceSpeaker::Device device;
    Millis opened = 0, closed = 0, start = 0;
    std::vector<Buffer> buffers;
    {
        const auto speaker = std::make_unique<DeviceSpeaker>(
            std::make_unique<RecordedDevice>(buffers), std::make_unique<SteadyTimer>());
        state = speaker->WaitUntilSettled(5s);
        opened = NowMs();
        device = speaker->OpenDevice();
        if (state == State::Open) {
            start = NowMs() + 300;
            PostAhead(*speaker, TitleTune, start);
            SleepUntilMs(start + 4825 + 400);
        }
        closed = NowMs();
    }
    const std::string printed = output.Finish();
    EXPECT_EQ(printed, "");
    ASSERT_EQ(state, State::Open);
    EXPECT_EQ(device.driver, "disk");
    ASSERT_EQ(device.sampleRate, 48000);
    EXPECT_EQ(device.bufferFrames, 480);

    const std::vector<float> samples = ReadSamples(path);
    std::remove(path);
    const int rate = device.sampleRate;
    // SDL's disk driver sleeps a fixed time after each buffer, so it runs behind real time, and
    // far behind on a loaded machine. A lag past the renderer's CatchUpMs, at any one buffer, is
    // caught up at once, as it must be for a stalled device, and then the steps cannot be
    // measured here. (The lag over the whole run hides a stall that the buffers after it do not
    // make up.)
    ASSERT_LT(buffers.size(), RecordedDevice::MaxBuffers);
    const double lagMs = WorstLagMs(buffers, rate);
    if (lagMs > ToneRenderer::CatchUpMs * 0.9) {
        GTEST_SKIP() << "a buffer of the disk driver came " << lagMs
                     << " ms behind real time: too loaded a machine to time the tune";
    }
    const double samplesPerMs =
        static_cast<double>(samples.size()) / static_cast<double>(closed - opened);
    const MeasuredTune tune = MeasureTune(samples, rate, TitleTune);
    ASSERT_EQ(tune.problem, "");
    std::int64_t worstLength = 0;
    double worstFrequency = 0.0;
    const std::string table = DescribeTune(tune, rate, TitleTune, &worstLength, &worstFrequency);
    const std::int64_t total = tune.steps.back().end - tune.steps.front().start;
    EXPECT_LE(worstLength, rate / 1000) << table;
    EXPECT_LE(std::abs(total - 4825 * rate / 1000), 2 * rate / 1000) << table;
    EXPECT_LT(worstFrequency, 0.001) << table;
    double ownEdges = 0.0;
    for (const auto& step : tune.steps) ownEdges = std::max(ownEdges, step.edgeJump);
    EXPECT_LE(LargestJump(samples, 0, static_cast<std::int64_t>(samples.size())),
              ownEdges * 1.0001);
    EXPECT_LT(std::abs(samples.back()), 1e-6f);

    // The file's samples against the steady clock: sample 0 when the device opened, the last one
    // when it closed.
    const double onsetMs = static_cast<double>(opened) +
                           static_cast<double>(tune.steps.front().start) / samplesPerMs -
                           static_cast<double>(start);
    std::printf(
        "%s[ disk ] worst step error %lld samples, total %lld samples (%.3f ms), worst "
        "pitch error %.1f ppm, onset %.1f ms after its moment (pace %.3f samples/ms)\n",
        table.c_str(), static_cast<long long>(worstLength), static_cast<long long>(total),
        static_cast<double>(total) * 1000.0 / rate, worstFrequency * 1e6, onsetMs, samplesPerMs);
    // On its timeline: a latency (about 13 ms) after its moment, within the lag the renderer
    // keeps before it moves its mapping; a loaded machine's late wake-ups add tens of ms.
    EXPECT_LT(onsetMs, ToneRenderer::CatchUpMs);
}

// The dummy driver's device, a running stream that plays nothing, closes once a second has passed
// without a tone; the speaker's thread then sleeps without a single wake-up, and a tone opens the
// device again.
TEST(SdlSpeakerRealTimeTest, DummyDeviceClosesWhenIdleAndOpensAgainForATone) {
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    CapturedOutput output;
    State opened, idle, reopened, idleAgain;
    Millis closedAfter = 0;
    std::size_t threadsOpen = 0, threadsClosed = 0, threadsReopened = 0;
    std::map<std::string, long> before, after;
    DeviceSpeaker::Device device;
    const std::map<std::string, long> runtime = WakeUpsOfNewThreads();
    {
        const std::unique_ptr<DeviceSpeaker> speaker = SdlSpeaker();
        opened = speaker->WaitUntilSettled(5s);
        threadsOpen = WakeUpsOfNewThreads(runtime).size();
        const Millis off = NowMs() + 100;
        speaker->ToneOn(440, off - 100);
        speaker->ToneOff(off);
        idle = speaker->WaitFor(State::Closed, 10s);
        closedAfter = NowMs() - off;
        threadsClosed = WakeUpsOfNewThreads(runtime).size();
        before = WakeUpsOfNewThreads(runtime);
        std::this_thread::sleep_for(1s);
        after = WakeUpsOfNewThreads(runtime);

        speaker->ToneOn(392, NowMs());
        reopened = speaker->WaitFor(State::Open, 5s);
        // The first callback follows the start at once; wait for it to read the open's cost.
        for (int i = 0; i < 1000 && speaker->OpenDevice().startMs < 0; ++i) {
            std::this_thread::sleep_for(1ms);
        }
        device = speaker->OpenDevice();
        threadsReopened = WakeUpsOfNewThreads(runtime).size();
        speaker->ToneOff(NowMs() + 50);
        idleAgain = speaker->WaitFor(State::Closed, 10s);
    }
    EXPECT_EQ(output.Finish(), "");
    ASSERT_EQ(opened, State::Open);
    EXPECT_EQ(idle, State::Closed);
    // About a second: a loaded machine may add some.
    EXPECT_GE(closedAfter, 1000);
    EXPECT_LT(closedAfter, 3000);
    // The device's thread is gone with it; the speaker's own is all that is left, asleep.
    EXPECT_LT(threadsClosed, threadsOpen);
    EXPECT_EQ(before, after) << "a thread woke while the device was closed";
    EXPECT_EQ(reopened, State::Open);
    EXPECT_EQ(threadsReopened, threadsOpen);
    EXPECT_EQ(device.driver, "dummy");
    EXPECT_GE(device.startMs, 0.0);
    EXPECT_EQ(idleAgain, State::Closed);
    std::printf("[ dummy ] closed %lld ms after the last silence; opened again in %.2f ms\n",
                static_cast<long long>(closedAfter), device.startMs);
}

// With no driver at all, the speaker is silent, says nothing, and never holds the game up.
TEST(SdlSpeakerRealTimeTest, NoDriverLeavesASilentSpeakerThatNeverWaits) {
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "nonexistent");
    CapturedOutput output;
    State state;
    double medianCall = 0.0, hushCall = 0.0;
    Millis late = 0;
    {
        std::unique_ptr<Speaker> speaker = OpenSpeaker();
        const std::array<ToneStep, 3> steps{{{440, 150}, {392, 150}, {440, 100}}};
        const Millis start = NowMs();
        medianCall = PlayInRealTime(*speaker, steps, start);
        late = NowMs() - (start + 400);
        state = dynamic_cast<DeviceSpeaker&>(*speaker).WaitUntilSettled(5s);
        const auto before = std::chrono::steady_clock::now();
        speaker->ToneOn(440, NowMs());
        speaker->Hush();
        hushCall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count();
    }
    EXPECT_EQ(output.Finish(), "");
    EXPECT_EQ(state, State::Silent);
    // A speaker that waited for its device would take tens of milliseconds a call or more; the
    // margins leave room for a loaded machine's scheduling, which is not the speaker's.
    EXPECT_LT(medianCall, 5.0);
    EXPECT_LT(hushCall, 100.0);
    EXPECT_LE(late, 250);
}

// The drivers of this machine, tried in turn as on a player's; whatever they find, nothing is
// printed (ALSA without a card would fill the screen with errors).
TEST(SdlSpeakerRealTimeTest, TheUsualDriversPrintNothing) {
    const ScopedEnvironment driver("SDL_AUDIODRIVER", std::nullopt);
    CapturedOutput output;
    State state;
    {
        const std::unique_ptr<DeviceSpeaker> speaker = SdlSpeaker();
        speaker->ToneOn(440, NowMs());
        state = speaker->WaitUntilSettled(20s);
        speaker->ToneOff(NowMs() + 50);
        std::this_thread::sleep_for(100ms);
        speaker->Hush();
    }
    EXPECT_EQ(output.Finish(), "");
    EXPECT_NE(state, State::Opening);
}

}  // namespace
}  // namespace mistero
