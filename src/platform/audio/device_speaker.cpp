// Opening the audio device for the tones, and closing it when they have stopped.
#include "platform/audio/device_speaker.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/synth/tone_queue.h"
#include "platform/synth/tone_renderer.h"

namespace mistero {
namespace {

constexpr std::int64_t NsPerMs = 1'000'000;
constexpr std::int64_t IdleNs =
    std::chrono::duration_cast<std::chrono::nanoseconds>(DeviceSpeaker::IdleClose).count();
constexpr auto HushWait = std::chrono::milliseconds(100);
// The longest the end waits for the speaker's thread before leaving it to finish on its own.
constexpr auto EndWait = std::chrono::milliseconds(50);
constexpr std::int64_t NotYet = std::numeric_limits<std::int64_t>::min();

// The speakers' threads that their speaker's end gave up on and that still run.
std::atomic<int> threadsLeftRunning{0};

// The last change posted, in one word: its moment times two, plus one when it is a tone.
constexpr std::int64_t PackChange(Millis at, bool tone) {
    return at * 2 + (tone ? 1 : 0);
}
constexpr bool IsTone(std::int64_t change) {
    return (change & 1) != 0;
}
constexpr Millis MomentOf(std::int64_t change) {
    return change >> 1;
}

// Every signal blocked while it lives; the mask as it was again however the scope is left.
class AllSignalsBlocked {
  public:
    AllSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

  private:
    sigset_t previous_{};
};

}  // namespace

// Three threads meet here. The caller's (the game's) posts changes and hushes; it never blocks
// but for Hush's short wait. The speaker's own thread opens, starts and closes the device, and
// sleeps in the timer between. The device's thread, while one runs, calls Render.
//
// The speaker's thread shares the ownership of all this, so that the speaker can end while the
// thread is still inside a device call that does not return (an audio server that never
// answers): the thread then finishes alone, closing what it opened, and the last owner frees it.
struct DeviceSpeaker::Impl final : AudioSink {
    Impl(std::unique_ptr<AudioDevice> audioDevice, std::unique_ptr<SpeakerTimer> speakerTimer)
        : device(std::move(audioDevice)), timer(std::move(speakerTimer)) {}

    void Render(std::span<float> out, std::int64_t nowNs) override;
    void Post(int hz, Millis at);
    void Run(const std::stop_token& stop);
    bool Begin(const std::stop_token& stop);
    void End();
    // Voids the queue and asks for silence; gives the epoch the audio side acknowledges.
    std::uint32_t PostHush();
    void WaitForHush(std::uint32_t epoch);
    // Set around each call into the device, and once the thread has done; Finished tells
    // whether the speaker's end had given up on the thread by then.
    void InDevice(bool inside);
    bool Finished();
    // True once the thread has done: waits until then, or until the deadline has passed and the
    // thread is inside a device call, whichever comes first. False leaves the thread running,
    // counted in threadsLeftRunning until it has done.
    bool WaitForEnd(std::chrono::steady_clock::time_point deadline);

    const std::unique_ptr<AudioDevice> device;
    const std::unique_ptr<SpeakerTimer> timer;
    ToneQueue queue;
    std::atomic<State> state{State::Opening};
    // Written by the caller's thread, read by the speaker's.
    std::atomic<std::int64_t> lastChange{PackChange(0, false)};
    std::atomic<std::uint32_t> tonesPosted{0};

    // The speaker's thread alone.
    std::unique_ptr<ToneRenderer> renderer;
    ToneRenderer::Continuation carried;
    std::int64_t startedNs = 0;        // when the running device was started
    std::uint32_t tonesAtClose = 0;    // tonesPosted when the device was last found idle
    std::uint32_t tonesAtOpening = 0;  // tonesPosted when the open in progress was asked for

    // Set by the speaker's thread around the device's life; read by its callbacks.
    std::atomic<ToneRenderer*> active{nullptr};
    std::atomic<std::int64_t> firstCallbackNs{NotYet};
    std::atomic<std::uint32_t> callbacks{0};  // of the device's streams, counted for Hush

    mutable std::mutex infoMutex;
    Device info;                 // guarded by infoMutex
    std::int64_t openBeganNs{};  // guarded by infoMutex

    std::mutex endMutex;
    std::condition_variable endChanged;
    bool inDevice = false;  // guarded by endMutex
    bool finished = false;  // guarded by endMutex
    bool left = false;      // guarded by endMutex: the speaker's end did not wait for the thread

    std::jthread thread;

    // Marks the speaker's thread as inside the device for the life of the object.
    class DeviceCall {
      public:
        explicit DeviceCall(Impl& impl) : impl_(impl) { impl_.InDevice(true); }
        ~DeviceCall() { impl_.InDevice(false); }
        DeviceCall(const DeviceCall&) = delete;
        DeviceCall& operator=(const DeviceCall&) = delete;

      private:
        Impl& impl_;
    };
};

void DeviceSpeaker::Impl::Render(std::span<float> out, std::int64_t nowNs) {
    ToneRenderer* const current = active.load(std::memory_order_acquire);
    if (current == nullptr) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    if (firstCallbackNs.load(std::memory_order_relaxed) == NotYet) {
        firstCallbackNs.store(nowNs, std::memory_order_relaxed);
    }
    callbacks.fetch_add(1, std::memory_order_relaxed);
    current->Render(out, nowNs);
}

void DeviceSpeaker::Impl::Post(int hz, Millis at) {
    if (state.load() == State::Silent) return;
    queue.Post(hz, at);
    lastChange.store(PackChange(at, hz > 0));
    if (hz > 0) tonesPosted.fetch_add(1);
    timer->Wake();
}

// The device's life: open, running until a second has passed with nothing to play, closed until
// the next tone. Every decision reads what the caller posted before it waits, and every post
// wakes the timer, so a change that comes in between ends the wait at once.
void DeviceSpeaker::Impl::Run(const std::stop_token& stop) {
    pthread_setname_np(pthread_self(), "speaker");  // as tools such as top name it
    bool everOpened = false;
    while (!stop.stop_requested()) {
        switch (state.load()) {
            case State::Opening:
                if (Begin(stop)) {
                    everOpened = true;
                    state.store(State::Open);
                } else if (!everOpened) {
                    state.store(State::Silent);
                    return;
                } else {
                    // Tried again at the next tone.
                    tonesAtClose = tonesAtOpening;
                    state.store(State::Closed);
                }
                break;
            case State::Open: {
                // Read in this order: a tone counted after the count was read is seen as new once
                // the device has closed; one counted before has its change in the word below.
                const std::uint32_t tones = tonesPosted.load();
                const std::int64_t last = lastChange.load();
                if (IsTone(last)) {
                    timer->WaitUntil(std::nullopt);
                    break;
                }
                const std::int64_t deadline =
                    std::max(MomentOf(last) * NsPerMs, startedNs) + IdleNs;
                if (timer->NowNs() < deadline) {
                    timer->WaitUntil(deadline);
                    break;
                }
                End();
                tonesAtClose = tones;
                state.store(State::Closed);
                break;
            }
            case State::Closed:
                tonesAtOpening = tonesPosted.load();
                if (tonesAtOpening != tonesAtClose) {
                    state.store(State::Opening);
                } else {
                    timer->WaitUntil(std::nullopt);
                }
                break;
            case State::Closing:
            case State::Silent:
                return;
        }
    }
    if (state.load() == State::Open) End();
}

// Opens and starts the device with a renderer for its new stream; false when it did not open,
// or when the speaker is ending meanwhile.
bool DeviceSpeaker::Impl::Begin(const std::stop_token& stop) {
    const std::int64_t began = timer->NowNs();
    std::optional<AudioDevice::Format> format;
    {
        const DeviceCall call(*this);
        format = device->Open(*this, stop);
        if (format && stop.stop_requested()) {
            device->Close();
            format.reset();
        }
    }
    if (!format) return false;
    renderer =
        std::make_unique<ToneRenderer>(queue, format->sampleRate, format->bufferFrames, carried);
    {
        const std::lock_guard lock(infoMutex);
        info = Device{format->driver, format->sampleRate, format->bufferFrames,
                      renderer->LatencyFrames()};
        openBeganNs = began;
    }
    firstCallbackNs.store(NotYet, std::memory_order_relaxed);
    active.store(renderer.get(), std::memory_order_release);
    startedNs = timer->NowNs();
    const DeviceCall call(*this);
    device->Start();
    return true;
}

void DeviceSpeaker::Impl::End() {
    state.store(State::Closing);
    {
        const DeviceCall call(*this);
        device->Close();
    }
    active.store(nullptr, std::memory_order_relaxed);
    carried = renderer->Leave();
    renderer.reset();
    const std::lock_guard lock(infoMutex);
    info = Device{};
}

std::uint32_t DeviceSpeaker::Impl::PostHush() {
    const std::uint32_t epoch = queue.Hush();
    lastChange.store(PackChange(timer->NowNs() / NsPerMs, false));
    timer->Wake();
    return epoch;
}

// Only a callback that runs can take the hush: a device that is not running takes it when it
// next starts, and one whose callback has stopped (a sound server holding the stream) plays
// nothing new meanwhile. So the wait lasts while callbacks keep coming: it ends when two
// buffers' time and the margin pass without one, and after HushWait at the most.
void DeviceSpeaker::Impl::WaitForHush(std::uint32_t epoch) {
    if (firstCallbackNs.load(std::memory_order_relaxed) == NotYet) return;
    std::chrono::microseconds window{};
    {
        const std::lock_guard lock(infoMutex);
        if (info.sampleRate == 0) return;
        window = std::chrono::microseconds(std::int64_t{2} * info.bufferFrames * 1'000'000 /
                                           info.sampleRate) +
                 std::chrono::milliseconds(ToneRenderer::MarginMs);
    }
    auto now = std::chrono::steady_clock::now();
    const auto deadline = now + HushWait;
    auto windowEnd = now + window;
    std::uint32_t seen = callbacks.load(std::memory_order_relaxed);
    while (state.load() == State::Open && !queue.Acknowledged(epoch) && now < deadline) {
        if (now >= windowEnd) {
            const std::uint32_t count = callbacks.load(std::memory_order_relaxed);
            if (count == seen) return;  // the callback has stopped
            seen = count;
            windowEnd = now + window;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        now = std::chrono::steady_clock::now();
    }
}

void DeviceSpeaker::Impl::InDevice(bool inside) {
    const std::lock_guard lock(endMutex);
    inDevice = inside;
    endChanged.notify_all();
}

bool DeviceSpeaker::Impl::Finished() {
    const std::lock_guard lock(endMutex);
    finished = true;
    endChanged.notify_all();
    return left;
}

bool DeviceSpeaker::Impl::WaitForEnd(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(endMutex);
    endChanged.wait_until(lock, deadline, [this] { return finished; });
    // Outside the device the thread only has its own quick steps left: those are waited for.
    endChanged.wait(lock, [this] { return finished || inDevice; });
    if (!finished) {
        left = true;
        threadsLeftRunning.fetch_add(1);
    }
    return finished;
}

DeviceSpeaker::DeviceSpeaker(std::unique_ptr<AudioDevice> device,
                             std::unique_ptr<SpeakerTimer> timer)
    : impl_(std::make_shared<Impl>(std::move(device), std::move(timer))) {
    // The speaker's thread and the device threads it starts never take the game's signals.
    const AllSignalsBlocked blocked;
    try {
        impl_->thread = std::jthread([impl = impl_](const std::stop_token& stop) mutable {
            impl->Run(stop);
            const bool left = impl->Finished();
            // When the speaker is gone this is the last share: it frees the device, which
            // closes what is still open.
            impl.reset();
            if (left) threadsLeftRunning.fetch_sub(1);
        });
    } catch (const std::system_error&) {
        // No thread to open a device with (too little memory left for its stack, say).
        impl_->state.store(State::Silent);
    } catch (const std::bad_alloc&) {
        impl_->state.store(State::Silent);
    }
}

// Closing the device is the end's hush: no acknowledgement is waited for, as a callback that
// has stopped would never give it. The queue is hushed all the same, so that the callbacks that
// still come before the close play silence.
DeviceSpeaker::~DeviceSpeaker() {
    const auto deadline = std::chrono::steady_clock::now() + EndWait;
    if (!impl_->thread.joinable()) return;
    impl_->PostHush();
    impl_->thread.request_stop();
    impl_->timer->Wake();
    // Joining a thread held inside the device would hold the program's end up for as long as
    // the device likes (an audio server that never answers: half a minute). Such a thread is
    // left inside the audio library, in SDL_CloseAudioDevice say, to finish alone; while it
    // runs, SpeakerThreadLeftRunning says so, for the program to end without the libraries'
    // destructors.
    if (impl_->WaitForEnd(deadline)) {
        impl_->thread.join();
    } else {
        impl_->thread.detach();
    }
}

void DeviceSpeaker::ToneOn(int hz, Millis at) {
    impl_->Post(hz, at);
}

void DeviceSpeaker::ToneOff(Millis at) {
    impl_->Post(0, at);
}

void DeviceSpeaker::Hush() {
    if (impl_->state.load() == State::Silent) return;
    impl_->WaitForHush(impl_->PostHush());
}

DeviceSpeaker::State DeviceSpeaker::CurrentState() const {
    return impl_->state.load();
}

DeviceSpeaker::State DeviceSpeaker::WaitUntilSettled(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (CurrentState() == State::Opening && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return CurrentState();
}

DeviceSpeaker::State DeviceSpeaker::WaitFor(State wanted, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (CurrentState() != wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return CurrentState();
}

bool SpeakerThreadLeftRunning() {
    return threadsLeftRunning.load() > 0;
}

DeviceSpeaker::Device DeviceSpeaker::OpenDevice() const {
    if (CurrentState() != State::Open) return {};
    const std::lock_guard lock(impl_->infoMutex);
    Device device = impl_->info;
    const std::int64_t first = impl_->firstCallbackNs.load(std::memory_order_relaxed);
    if (first != NotYet && device.sampleRate != 0) {
        device.startMs = static_cast<double>(first - impl_->openBeganNs) / 1e6;
    }
    return device;
}

}  // namespace mistero
