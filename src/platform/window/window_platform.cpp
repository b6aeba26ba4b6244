// The window's platform: waits in SDL's event queue until a deadline or the cursor's next
// blink, keys into the PC's keyboard buffer, the screen through the pixel renderer, the
// signals through a watching thread, the speaker behind it all.
#include "platform/window/window_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_buffer.h"
#include "console/key_meaning.h"
#include "console/program_exit.h"
#include "platform/audio/speaker.h"
#include "platform/native/kept_game_file.h"
#include "platform/native/printable.h"
#include "platform/native/system_clock.h"
#include "platform/vga/cursor_blink.h"
#include "platform/vga/picture.h"
#include "platform/window/display_answer.h"
#include "platform/window/sdl_keys.h"
#include "platform/window/signal_events.h"
#include "platform/window/window_place.h"
#include "platform/window/window_view.h"
#include "platform/window/x_errors.h"

namespace mistero {
namespace {

// The value of an environment variable, empty when unset.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// SDL's video drivers that show a window to a person. The others (dummy, offscreen, evdev,
// and whatever a later SDL adds) would leave the player waiting for a window that never
// comes, while the title's tune plays.
constexpr std::string_view VisibleDrivers[] = {"x11", "wayland", "KMSDRM",  "KMSDRM_LEGACY",
                                               "RPI", "vivante", "directfb"};

bool Visible(std::string_view driver) {
    return std::find(std::begin(VisibleDrivers), std::end(VisibleDrivers), driver) !=
           std::end(VisibleDrivers);
}

// Whether two drivers' names are the same, as SDL compares them (in any case).
bool SameDriver(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The display whose server takes the connection and then says nothing, for the driver;
// empty when it answers or cannot be asked. SDL would wait for that server for ever.
std::string SilentDisplay(std::string_view driver) {
    if (SameDriver(driver, "x11")) {
        const std::string_view x = Environment("DISPLAY");
        if (AskXServer(x) == DisplayAnswer::Silent) return std::string(x);
    } else if (SameDriver(driver, "wayland") && Environment("WAYLAND_SOCKET").empty()) {
        const std::string_view wayland = Environment("WAYLAND_DISPLAY");
        if (AskWaylandCompositor(wayland, Environment("XDG_RUNTIME_DIR")) ==
            DisplayAnswer::Silent) {
            return std::string(wayland.empty() ? "wayland-0" : wayland);
        }
    }
    return "";
}

[[noreturn]] void SilentServer(const std::string& display) {
    throw StartupError("cannot open a window: the display \"" + Quoted(display) +
                       "\" does not answer (waited " + std::to_string(DisplayAnswerBound / 1000) +
                       " s)");
}

// The drivers of the displays that the environment names, or else the console's own screen:
// SDL would go on to the others, Wayland's among them, whose library complains on stderr
// when it finds no server, and at last to its offscreen driver. A display whose server is
// silent is left out; when it was the only one, the start fails. SDL_VIDEODRIVER, when set,
// chooses instead, and none of its drivers may be silent.
void ChooseDrivers() {
    const std::string_view chosen = Environment("SDL_VIDEODRIVER");
    if (!chosen.empty()) {
        for (std::size_t at = 0; at <= chosen.size();) {
            const std::size_t comma = std::min(chosen.find(',', at), chosen.size());
            const std::string silent = SilentDisplay(chosen.substr(at, comma - at));
            if (!silent.empty()) SilentServer(silent);
            at = comma + 1;
        }
        return;
    }
    std::vector<std::string_view> candidates;
    if (!Environment("DISPLAY").empty()) candidates.emplace_back("x11");
    if (!Environment("WAYLAND_DISPLAY").empty()) candidates.emplace_back("wayland");
    if (candidates.empty()) candidates.emplace_back("KMSDRM");
    std::string drivers;
    std::string silent;
    for (const std::string_view driver : candidates) {
        std::string display = SilentDisplay(driver);
        if (display.empty()) {
            drivers += std::string(driver) + ",";
        } else if (silent.empty()) {
            silent = std::move(display);
        }
    }
    if (drivers.empty()) SilentServer(silent);
    drivers.pop_back();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// SDL's video, up for as long as this lives.
struct SdlVideo {
    explicit SdlVideo(bool visibleOnly) {
        // The signals are the platform's own (SignalEvents): SDL would turn SIGINT and
        // SIGTERM into a quit event, as if the window had been closed.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A game that waits for a key lets the screen saver come, and is a window like any
        // other under a compositor.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        ChooseDrivers();
        if (!Environment("DISPLAY").empty()) SetAsideMessagesToGoneWindows();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            const std::string_view x = Environment("DISPLAY");
            const std::string_view wayland = Environment("WAYLAND_DISPLAY");
            const std::string display(wayland.empty() ? x : wayland);
            throw StartupError(
                (display.empty()
                     ? "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set"
                     : "cannot open a window on the display \"" + Quoted(display) + "\"") +
                " (" + Quoted(SDL_GetError()) + ")");
        }
        const std::string driver = SDL_GetCurrentVideoDriver();
        if (visibleOnly && !Visible(driver)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            throw StartupError("cannot open a window: SDL finds no display, only its \"" +
                               Quoted(driver) + "\" video driver");
        }
    }
    ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace

WindowOptions WindowOptionsFromEnvironment() {
    WindowOptions options;
    const std::string_view value = Environment("MISTERO_SCALE");
    if (value == "pixel") {
        options.scale = vga::ScaleMode::Pixel;
    } else if (!value.empty() && value != "4:3") {
        throw StartupError("MISTERO_SCALE must be \"pixel\" or \"4:3\", not \"" + Quoted(value) +
                           "\"");
    }
    return options;
}

namespace {

// The file of the window's place in the user's state folder; none without such a folder.
std::optional<KeptGameFile> PlaceFile() {
    const auto folder = KeptGameFile::UserFolder();
    if (!folder) return std::nullopt;
    return std::optional<KeptGameFile>(std::in_place, *folder, WindowPlaceName);
}

// The window's place from its last game; nothing when none was kept or the file is no place.
std::optional<KeptWindowPlace> KeptPlace() {
    auto file = PlaceFile();
    if (!file) return std::nullopt;
    const auto bytes = file->Fetch();
    return bytes ? DecodeWindowPlace(*bytes) : std::nullopt;
}

}  // namespace

struct WindowPlatform::Impl {
    explicit Impl(const WindowOptions& options)
        : video(options.visibleOnly), view(options.scale, KeptPlace()), muted(!options.sound) {
        SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);  // the game has no pointer
        // Nor any use for the audio devices' comings and goings: posted from the speaker's
        // thread as it opens a device, each would wake the game's wait, by a message SDL sends
        // to the window from that thread, even while the window closes.
        SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
        SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
        SDL_StartTextInput();
        // After SDL's video, whose start must not race the speaker's opening of the audio.
        speaker = OpenSpeaker();
    }
    ~Impl() {
        if (speaker) speaker->Hush();
        // The window's place for the next game, as the player left it.
        try {
            if (auto file = PlaceFile()) {
                const std::string line = EncodeWindowPlace(view.Place());
                // Not flushed: the window closes at once, even on a slow disk, and a place
                // lost in a crash only gives the first size again.
                file->Store({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()},
                            KeptGameFile::Flush::None);
            }
        } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void TakeEvents();
    void EndOnSignal();
    void Handle(const SDL_Event& event);
    void OnKeyDown(const SDL_KeyboardEvent& key);
    void OnText(const char* text);
    void Closed();
    void ToggleSound();
    void Draw(const ScreenImage& screen);
    template <typename Done>
    void Wait(std::optional<Millis> deadline, Done done);

    SdlVideo video;
    // After the video, so that it goes first: its thread is done with SDL's audio (or held in
    // it for good) before the video ends.
    std::unique_ptr<Speaker> speaker;
    SignalEvents signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    WindowView view;
    Millis start = SteadyNowMs();  // the cursor's blink counts from here
    KeyBuffer keys;
    std::vector<KeyPress> typed;           // scratch for the keys of one text input
    vga::Picture picture{view.Colours()};  // what the window shows
    bool dropText = false;                 // the text input of the latest key press is no key
    bool farewell = false;      // the last screen is kept until a key or the window's close
    bool farewellOver = false;  // ... which came
    bool muted;                 // the speaker is left out: the mute key or the start's choice
};

void WindowPlatform::Impl::TakeEvents() {
    EndOnSignal();
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) Handle(event);
}

// A signal to stop ends the game ahead of the events queued before it.
void WindowPlatform::Impl::EndOnSignal() {
    const int ending = signals.TakeEnding();
    if (ending == 0) return;
    if (ending == SignalEvents::WatchLost) throw TerminalLost("cannot watch for signals");
    throw ProgramExit{128 + ending, false};  // SIGINT's is BreakStatus
}

void WindowPlatform::Impl::Handle(const SDL_Event& event) {
    EndOnSignal();
    switch (event.type) {
        case SDL_QUIT:
            Closed();
            break;
        case SDL_WINDOWEVENT:
            view.FitFrame();  // a window manager that told its frame late
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    Closed();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (picture.Drawn()) view.Redraw();  // before the first screen, it comes next
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            view.Redraw();
            break;
        case SDL_RENDER_DEVICE_RESET:
            view.Reset();
            break;
        case SDL_KEYDOWN:
            OnKeyDown(event.key);
            break;
        case SDL_TEXTINPUT:
            OnText(event.text.text);
            break;
        default:
            break;  // the signals' event among them: it only woke the wait
    }
}

// Closing the window ends the game as the break key does; after its end, it only closes.
void WindowPlatform::Impl::Closed() {
    if (!farewell) throw ProgramExit{BreakStatus, false};
    farewellOver = true;
}

// The speaker stays open while muted, so that the next tone after the sound switch finds it.
void WindowPlatform::Impl::ToggleSound() {
    muted = !muted;
    if (muted && speaker) speaker->Hush();
}

void WindowPlatform::Impl::OnKeyDown(const SDL_KeyboardEvent& key) {
    const PcKeyDown pressed = PcKeyOfKeyDown(key.keysym);
    dropText = pressed.dropText;
    if (pressed.key) {
        const KeyMeaning meaning = MeaningOfKey(*pressed.key);
        switch (meaning.kind) {
            case KeyMeaning::Kind::SoundSwitch:
                if (key.repeat == 0) ToggleSound();
                return;
            case KeyMeaning::Kind::FullScreen:
                if (key.repeat == 0) view.ToggleFullScreen();
                return;
            case KeyMeaning::Kind::Key:
                if (!farewell) keys.Push(meaning.key);
                break;
            case KeyMeaning::Kind::Break:
                if (!farewell) throw ProgramExit{BreakStatus, false};
                break;
        }
    }
    if (farewell && !IsModifierKey(key.keysym.scancode)) farewellOver = true;
}

void WindowPlatform::Impl::OnText(const char* text) {
    if (dropText || farewell) {
        dropText = false;
        return;
    }
    typed.clear();
    TextKeys(text, typed);
    for (const KeyPress& k : typed) keys.Push(k);
}

// Brings the window up to the screen, the cursor in its phase of now; only what changed.
void WindowPlatform::Impl::Draw(const ScreenImage& screen) {
    const bool on = vga::CursorBlinkAt(SteadyNowMs() - start).on;
    if (const auto band = picture.Show(screen, on)) view.Show(picture, *band);
}

// Handles events until done() or the deadline, blocked in SDL's queue in between: until the
// deadline, or the cursor's next change of phase while it shows, or else for as long as it
// takes.
template <typename Done>
void WindowPlatform::Impl::Wait(std::optional<Millis> deadline, Done done) {
    for (;;) {
        TakeEvents();
        if (picture.Drawn()) Draw(picture.Shown());  // the cursor's blink
        if (done()) return;
        const Millis now = SteadyNowMs();
        if (deadline && now >= *deadline) return;
        const std::optional<Millis> wake =
            vga::WakeToBlink(deadline, picture.Shown().cursorVisible, start, now);
        // SDL's clock may differ from ours by a millisecond: a wake-up just early waits again.
        const int timeout =
            wake ? static_cast<int>(std::clamp<Millis>(*wake - now, 1, INT_MAX)) : -1;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) == 1) Handle(event);
    }
}

WindowPlatform::WindowPlatform(const WindowOptions& options)
    : impl_(std::make_unique<Impl>(options)) {}

WindowPlatform::~WindowPlatform() = default;

void WindowPlatform::Farewell(const ScreenImage& screen) {
    if (impl_->speaker) impl_->speaker->Hush();
    impl_->farewell = true;
    // The keys typed before the last screen showed are not the player's answer to it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    impl_->keys = KeyBuffer{};
    impl_->dropText = false;
    impl_->Draw(screen);
    impl_->Wait(std::nullopt, [this] { return impl_->farewellOver; });
}

void WindowPlatform::Present(const ScreenImage& screen) {
    impl_->TakeEvents();
    impl_->Draw(screen);
}

bool WindowPlatform::KeyWaiting() {
    impl_->TakeEvents();
    return !impl_->keys.Empty();
}

KeyPress WindowPlatform::ReadKey() {
    WriteKeptGame();
    impl_->Wait(std::nullopt, [this] { return !impl_->keys.Empty(); });
    return impl_->keys.Pop();
}

Millis WindowPlatform::Now() {
    return SteadyNowMs();
}

void WindowPlatform::SleepUntil(Millis deadline) {
    impl_->Wait(deadline, [] { return false; });
}

std::int64_t WindowPlatform::HundredthsSinceMidnight() {
    return LocalHundredthsSinceMidnight();
}

void WindowPlatform::ToneOn(int hz, Millis at) {
    if (impl_->speaker && !impl_->muted) impl_->speaker->ToneOn(hz, at);
}

void WindowPlatform::ToneOff(Millis at) {
    if (impl_->speaker && !impl_->muted) impl_->speaker->ToneOff(at);
}

// The window shows the VGA's colour text mode.
bool WindowPlatform::IsMonochrome() {
    return false;
}

}  // namespace mistero
