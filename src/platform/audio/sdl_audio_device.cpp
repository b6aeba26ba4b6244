// The audio device through SDL2: opening it on the drivers in turn, running and closing it.
#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound_servers.h"

namespace mistero {
namespace {

constexpr int WantedRate = 48000;
// 10 ms: short enough for a prompt onset, long enough for a desktop audio server.
constexpr int WantedFrames = 480;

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

// One SDL audio device at a time, with SDL's audio subsystem up only while it is open.
class SdlAudioDevice final : public AudioDevice {
  public:
    explicit SdlAudioDevice(SoundServers servers);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::optional<Format> Open(AudioSink& sink, const std::stop_token& stop) override;
    void Start() override;
    void Close() override;

  private:
    bool TryDriver(const char* name);
    static void Callback(void* userdata, Uint8* stream, int length);

    AudioSink* sink_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec obtained_{};
    bool prepared_ = false;  // SDL's log and ALSA's messages silenced, SDL's signals left alone
    bool userChose_ = false;
    std::string driver_;  // the driver that opened first; every later open uses it alone
    void* alsa_ = nullptr;
    SoundServers servers_;
};

// Before the speaker's thread starts, so that no other thread reads the environment meanwhile.
SdlAudioDevice::SdlAudioDevice(SoundServers servers) : servers_(std::move(servers)) {
    // Whichever way PulseAudio's library is reached (its SDL driver, or ALSA's plugin for it).
    if (servers_.pulseServer) setenv("PULSE_SERVER", servers_.pulseServer->c_str(), 1);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) Close();
    // No SDL_Quit: it would end every part of SDL, the window's video too, whatever their
    // counts, and this may run on the speaker's thread after its end was given up on.
    if (alsa_ != nullptr) dlclose(alsa_);
}

std::optional<AudioDevice::Format> SdlAudioDevice::Open(AudioSink& sink,
                                                        const std::stop_token& stop) {
    if (!prepared_) {
        SDL_LogSetOutputFunction(&DiscardLog, nullptr);
        alsa_ = SilenceAlsa();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const char* chosen = std::getenv("SDL_AUDIODRIVER");
        userChose_ = chosen != nullptr && *chosen != '\0';
        prepared_ = true;
    }
    sink_ = &sink;
    bool opened = false;
    if (userChose_) {
        opened = TryDriver(nullptr);
    } else if (!driver_.empty()) {
        opened = TryDriver(driver_.c_str());
    } else {
        // An empty name leaves the choice to SDL. A sound server's driver is tried only where
        // its server can answer: elsewhere its library would look for it at length, and
        // PulseAudio's would make directories on the way.
        const struct {
            const char* name;
            bool answers;
        } drivers[] = {{"pipewire", servers_.pipeWire},
                       {"pulseaudio", servers_.pulse},
                       {"alsa", true},
                       {"", true}};
        for (const auto& candidate : drivers) {
            if (stop.stop_requested()) break;
            if (!candidate.answers) continue;
            opened = TryDriver(candidate.name);
            if (opened) break;
        }
    }
    if (!opened) return std::nullopt;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver_.empty() && driver != nullptr) driver_ = driver;
    return Format{driver != nullptr ? driver : "", obtained_.freq, obtained_.samples};
}

bool SdlAudioDevice::TryDriver(const char* name) {
    if (name != nullptr) SDL_SetHint(SDL_HINT_AUDIODRIVER, name);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = WantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = WantedFrames;
    wanted.callback = &Callback;
    wanted.userdata = this;
    // The buffer size is fixed: letting the device change it overruns SDL's own buffers
    // with some drivers (seen with the dummy driver of SDL 2.26); SDL adapts the size itself.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void SdlAudioDevice::Start() {
    SDL_PauseAudioDevice(device_, 0);
}

// May not return for long (a sound server that never answers): the speaker then leaves its
// thread in here when it ends.
void SdlAudioDevice::Close() {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    // Shut down too, or a driver's own threads would run on while the device is closed.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    std::span<float> out(reinterpret_cast<float*>(stream),
                         static_cast<std::size_t>(length) / sizeof(float));
    self->sink_->Render(out, SteadyNs());
}

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice(SoundServers servers) {
    return std::make_unique<SdlAudioDevice>(std::move(servers));
}

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() {
    return MakeSdlAudioDevice(FindSoundServers([](const char* name) { return std::getenv(name); }));
}

}  // namespace mistero
