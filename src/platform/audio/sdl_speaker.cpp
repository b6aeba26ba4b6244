// Opening, running and closing the audio device for the speaker.
#include "platform/audio/sdl_speaker.h"

#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <thread>

#include "platform/audio/tone_queue.h"
#include "platform/audio/tone_renderer.h"

namespace mistero {
namespace {

constexpr int WantedRate = 48000;
// 10 ms: short enough for a prompt onset, long enough for a desktop audio server.
constexpr int WantedFrames = 480;
constexpr auto HushWait = std::chrono::milliseconds(100);

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DiscardLog(void* /*userdata*/, int /*category*/, SDL_LogPriority /*priority*/,
                const char* /*message*/) {}

extern "C" void DiscardAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/,
                                 int /*err*/, const char* /*fmt*/, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

// ALSA prints its errors on stderr, where they would land on the game's screen. Loaded here only
// to install a handler that drops them; SDL then loads the same library instance.
void* SilenceAlsa() {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    if (void* symbol = dlsym(library, "snd_lib_error_set_handler")) {
        reinterpret_cast<AlsaSetErrorHandler>(symbol)(&DiscardAlsaError);
    }
    return library;
}

}  // namespace

struct SdlSpeaker::Impl {
    ToneQueue queue;
    std::atomic<State> state{State::Opening};
    std::atomic<bool> closing{false};
    // Written by the opener before the device starts, read after it has settled.
    std::unique_ptr<ToneRenderer> renderer;
    SDL_AudioDeviceID device = 0;
    Device info;
    void* alsa = nullptr;
    std::thread opener;

    void Open();
    bool TryDriver(const char* name);
    static void Callback(void* userdata, Uint8* stream, int length);
};

void SdlSpeaker::Impl::Open() {
    SDL_LogSetOutputFunction(&DiscardLog, nullptr);
    alsa = SilenceAlsa();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
        if (TryDriver(nullptr)) return;
    } else {
        // An empty name leaves the choice to SDL.
        for (const char* name : {"pipewire", "pulseaudio", "alsa", ""}) {
            if (closing.load()) break;
            if (TryDriver(name)) return;
        }
    }
    state.store(State::Silent, std::memory_order_release);
}

bool SdlSpeaker::Impl::TryDriver(const char* name) {
    if (name != nullptr) SDL_SetHint(SDL_HINT_AUDIODRIVER, name);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = WantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = WantedFrames;
    wanted.callback = &Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The buffer size is fixed: letting the device change it overruns SDL's own buffers
    // with some drivers (seen with the dummy driver of SDL 2.26); SDL adapts the size itself.
    const SDL_AudioDeviceID opened =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (opened == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    renderer = std::make_unique<ToneRenderer>(queue, obtained.freq, obtained.samples);
    const char* driver = SDL_GetCurrentAudioDriver();
    info = Device{driver != nullptr ? driver : "", obtained.freq, obtained.samples,
                  renderer->LatencyFrames()};
    device = opened;
    // Runs from here on, rendering silence while the speaker is off.
    SDL_PauseAudioDevice(device, 0);
    state.store(State::Open, std::memory_order_release);
    return true;
}

void SdlSpeaker::Impl::Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<Impl*>(userdata);
    std::span<float> out(reinterpret_cast<float*>(stream),
                         static_cast<std::size_t>(length) / sizeof(float));
    self->renderer->Render(out, SteadyNs());
}

SdlSpeaker::SdlSpeaker() : impl_(std::make_unique<Impl>()) {
    // The opener and the audio threads it starts never take the game's signals.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    impl_->opener = std::thread([impl = impl_.get()] { impl->Open(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SdlSpeaker::~SdlSpeaker() {
    impl_->closing.store(true);
    impl_->opener.join();
    if (impl_->device != 0) {
        Hush();
        SDL_CloseAudioDevice(impl_->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_Quit();
    if (impl_->alsa != nullptr) dlclose(impl_->alsa);
}

void SdlSpeaker::ToneOn(int hz, Millis at) {
    if (CurrentState() != State::Silent) impl_->queue.Post(hz, at);
}

void SdlSpeaker::ToneOff(Millis at) {
    ToneOn(0, at);
}

void SdlSpeaker::Hush() {
    if (CurrentState() == State::Silent) return;
    const std::uint32_t epoch = impl_->queue.Hush();
    if (CurrentState() != State::Open) return;
    const auto deadline = std::chrono::steady_clock::now() + HushWait;
    while (!impl_->queue.Acknowledged(epoch) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

SdlSpeaker::State SdlSpeaker::CurrentState() const {
    return impl_->state.load(std::memory_order_acquire);
}

SdlSpeaker::State SdlSpeaker::WaitUntilSettled(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (CurrentState() == State::Opening && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return CurrentState();
}

SdlSpeaker::Device SdlSpeaker::OpenDevice() const {
    return CurrentState() == State::Open ? impl_->info : Device{};
}

}  // namespace mistero
