// The browser platform: waits suspended through asyncify until a page timer or a key wakes
// them, the screen drawn by the pixel renderer into the canvas at the next frame, the cursor
// over it blinking on the VGA's own rhythm by the page's style sheet, tones rendered by the
// shared synth into Web Audio.
#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "console/cp437.h"
#include "console/key_buffer.h"
#include "console/program_exit.h"
#include "platform/vga/cursor_blink.h"
#include "platform/vga/picture.h"
#include "platform/vga/scale_layout.h"
#include "platform/vga/vga_palette.h"
#include "platform/web/page_calls.h"
#include "platform/web/page_keys.h"
#include "platform/web/page_speaker.h"
#include "platform/web/screen_speech.h"

namespace mistero {

struct WebPlatform::Impl {
    // What the page's key handler passes in: the key's value and its code, NUL-terminated.
    static constexpr std::size_t KeyTextBytes = 32;

    Impl() : start(Clock()) {
        PageOpen(static_cast<double>(start),
                 vga::CursorBlinkFrames * 1000.0 / static_cast<double>(vga::RefreshHz));
        muted = PageSoundOn() == 0;
    }

    static Millis Clock() { return static_cast<Millis>(std::floor(PageNow())); }

    void TakeBreak() {
        if (!breakTyped) return;
        breakTyped = false;
        throw ProgramExit{BreakStatus, false};
    }

    // The cursor's underline over the picture: its box in the image's pixels and its colour,
    // all zero when it is hidden.
    struct Cursor {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::uint32_t rgb = 0;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };

    static Cursor CursorOf(const ScreenImage& shown) {
        if (!shown.cursorVisible) return {};
        const Cell cell = shown.At(shown.cursorColumn, shown.cursorRow);
        return {(shown.cursorColumn - 1) * vga::CellWidth,
                (shown.cursorRow - 1) * vga::CellHeight + vga::CursorFirstLine, vga::CellWidth,
                vga::CursorLastLine - vga::CursorFirstLine + 1,
                vga::Palette[Foreground(cell.attr)]};
    }

    // Brings the canvas up to the screen, and the cursor over it, which the page blinks: the
    // program wakes for none of it.
    void Draw() {
        const Cursor shown = CursorOf(screen);
        if (shown != cursor) {
            cursor = shown;
            PageCursor(shown.left, shown.top, shown.width, shown.height,
                       static_cast<int>(shown.rgb));
        }
        if (const auto band = picture.Show(screen, false)) {
            PagePaint(picture.Pixels(), band->top, band->bottom);
        }
    }

    // The live region tells what is new on the screen once it settles: at a wait for a key,
    // or a pause long enough to read in.
    void Settle() {
        if (!changed) return;
        changed = false;
        const std::string news = speech.News(screen);
        if (!news.empty()) PageSpeak(news.c_str());
    }

    // Until the deadline, or a key when forKey; a break ends the wait when breakEnds. Nothing
    // else wakes the program: the page blinks the cursor meanwhile.
    void Wait(std::optional<Millis> deadline, bool forKey, bool breakEnds) {
        for (;;) {
            if (breakEnds) TakeBreak();
            if (forKey && !keys.Empty()) return;
            const Millis now = Clock();
            if (deadline && now >= *deadline) return;
            if (forKey || (deadline && *deadline - now >= SettledPause)) Settle();
            Draw();
            PageWait(deadline ? static_cast<double>(*deadline) : -1.0, forKey ? 1 : 0);
        }
    }

    // A key from the page: the PC's key kept for the game, the break noted.
    PageKey Take(const PageKeyEvent& event) {
        const PageKey key = KeyFromPage(event);
        if (key.kind == PageKey::Kind::Key) keys.Push(key.press);  // dropped beyond 15
        if (key.kind == PageKey::Kind::Break) breakTyped = true;
        return key;
    }

    // Muted, the change is the game's all the same (the page's log has it) but not the
    // speaker's: the tones after the sound comes back start with the next change.
    void Tone(int hz, Millis at) {
        PageTone(hz, static_cast<double>(at));
        if (!muted) PagePost(hz, static_cast<double>(at), static_cast<double>(Clock()));
    }

    // The page's audio, wherever it plays: in its worklet, or in the speaker here.
    void Hush() {
        speaker.Hush();
        PageHush();
    }

    void SetSound(bool on) {
        muted = !on;
        if (muted) Hush();
    }

    // A pause at least this long lets the screen be read.
    static constexpr Millis SettledPause = 300;

    const Millis start;  // the cursor's blink counts from here
    Cursor cursor;       // the cursor the page shows
    ScreenSpeech speech;
    bool changed = false;  // the screen changed since the live region last told it
    ScreenImage screen;
    vga::Picture picture;
    KeyBuffer keys;
    bool breakTyped = false;
    bool muted = false;   // the player turned the sound off
    PageSpeaker speaker;  // where the page has no AudioWorklet
    std::array<float, PageSpeaker::CallbackFrames> sound{};
    std::array<std::array<char, KeyTextBytes>, 2> keyText{};
    std::string screenText;
};

namespace {

// The platform the page's callbacks reach; there is one at a time.
WebPlatform::Impl* live = nullptr;

// A key's field as the page passed it in.
std::string_view KeyField(const std::array<char, WebPlatform::Impl::KeyTextBytes>& field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

}  // namespace

WebPlatform::WebPlatform() : impl_(std::make_unique<Impl>()) {
    live = impl_.get();
}

WebPlatform::~WebPlatform() {
    impl_->Hush();
    live = nullptr;
}

void WebPlatform::ShowLine(std::string_view text, bool alone) {
    const std::string line(text);
    // What the screen shows is told first; after a line of ours the next screen is told whole.
    impl_->Settle();
    impl_->speech.Forget();
    PageLine(line.c_str(), alone ? 1 : 0);
}

void WebPlatform::WaitToStart(bool enterOnly) {
    while (!impl_->keys.Empty()) impl_->keys.Pop();
    for (;;) {
        impl_->Wait(std::nullopt, true, false);
        impl_->breakTyped = false;
        if (!enterOnly || impl_->keys.Pop() == Char(key::Enter)) break;
    }
    while (!impl_->keys.Empty()) impl_->keys.Pop();
}

void WebPlatform::Hush() {
    impl_->Hush();
}

void WebPlatform::Present(const ScreenImage& screen) {
    impl_->TakeBreak();
    if (screen.cells != impl_->screen.cells) impl_->changed = true;
    impl_->screen = screen;
    impl_->Draw();
}

bool WebPlatform::KeyWaiting() {
    impl_->TakeBreak();
    if (!impl_->keys.Empty()) return true;
    impl_->Settle();  // a game that polls for keys is waiting for one
    return false;
}

KeyPress WebPlatform::ReadKey() {
    impl_->Wait(std::nullopt, true, true);
    return impl_->keys.Pop();
}

Millis WebPlatform::Now() {
    return Impl::Clock();
}

void WebPlatform::SleepUntil(Millis deadline) {
    impl_->Wait(deadline, false, true);
}

std::int64_t WebPlatform::HundredthsSinceMidnight() {
    return static_cast<std::int64_t>(PageTimeOfDay());
}

void WebPlatform::ToneOn(int hz, Millis at) {
    impl_->Tone(hz, at);
}

void WebPlatform::ToneOff(Millis at) {
    impl_->Tone(0, at);
}

void WebPlatform::StoreKeptGame(std::span<const std::uint8_t> bytes) {
    PageKeep(bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<std::vector<std::uint8_t>> WebPlatform::FetchKeptGame() {
    std::vector<std::uint8_t> bytes(MaxKeptGameBytes);
    const int length = PageKept(bytes.data(), static_cast<int>(bytes.size()));
    if (length == -1) return std::nullopt;
    // Unreadable or too large: bytes that the game's checks refuse, so that it is set aside.
    if (length < 0 || length > static_cast<int>(bytes.size())) return std::vector<std::uint8_t>{};
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

void WebPlatform::SetAsideKeptGame(Aside why) {
    PageDropKept(why == Aside::Bad ? 1 : 2);
}

void WebPlatform::RemoveKeptGame() {
    PageDropKept(0);
}

std::int64_t WebPlatform::LocalDateTime() {
    return static_cast<std::int64_t>(PageDateTime());
}

void WebPlatform::ExpectKeys(const KeyHint& hint) {
    PageExpect(static_cast<int>(hint.kind), hint.keys.c_str(), hint.help ? 1 : 0);
}

// A canvas is a colour display.
bool WebPlatform::IsMonochrome() {
    return false;
}

}  // namespace mistero

// The page's calls into the program. They run while the game is suspended in a wait, and
// never wait themselves.
extern "C" {

// Where the page writes a key's value and code before WebKey.
EMSCRIPTEN_KEEPALIVE char* WebKeyText() {
    return mistero::live != nullptr ? mistero::live->keyText[0].data() : nullptr;
}

// A keydown with its modifiers (1 Shift, 2 Ctrl, 4 Alt, 8 Meta): what the page does with it
// (the kind of mistero::PageKey), with the PC's code in bits 8 to 15 and bit 16 set for an
// extended key.
EMSCRIPTEN_KEEPALIVE int WebKey(int modifiers) {
    using mistero::live;
    if (live == nullptr) return 0;
    const mistero::PageKey key = live->Take(
        {mistero::KeyField(live->keyText[0]), mistero::KeyField(live->keyText[1]),
         (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0});
    return static_cast<int>(key.kind) | key.press.code << 8 | (key.press.extended ? 1 << 16 : 0);
}

// The player's sound on (1) or off (0): off silences the tone that sounds at once, and the
// waits keep their lengths.
EMSCRIPTEN_KEEPALIVE void WebSound(int on) {
    if (mistero::live != nullptr) mistero::live->SetSound(on != 0);
}

// A tone change for the speaker here, where the page has no AudioWorklet: 1 when the page is to
// start a stream for it.
EMSCRIPTEN_KEEPALIVE int WebPost(int hz, double at, double now) {
    using mistero::live;
    if (live == nullptr) return 0;
    return live->speaker.Post(hz, static_cast<mistero::Millis>(at),
                              static_cast<mistero::Millis>(now))
               ? 1
               : 0;
}

// The next samples of the audio stream, into WebSoundBuffer; 0 once the stream is
// to stop (its last samples are there all the same).
EMSCRIPTEN_KEEPALIVE int WebRender(int sampleRate, double now) {
    using mistero::live;
    if (live == nullptr) return 0;
    return live->speaker.Render(live->sound, sampleRate, now) ? 1 : 0;
}

// How many tone changes sounded late, posted after their samples had gone.
EMSCRIPTEN_KEEPALIVE int WebLateChanges() {
    return mistero::live != nullptr ? mistero::live->speaker.LateChanges() : 0;
}

EMSCRIPTEN_KEEPALIVE const float* WebSoundBuffer() {
    return mistero::live != nullptr ? mistero::live->sound.data() : nullptr;
}

// Where the picture goes in a drawable of width x height device pixels: the whole
// magnification sx, sy, then the destination x, y, w, h.
EMSCRIPTEN_KEEPALIVE const int* WebLayout(int width, int height) {
    static std::array<int, 6> out{};
    const mistero::vga::ScaleLayout l = mistero::vga::LayoutFor(width, height);
    out = {l.sx, l.sy, l.dest.x, l.dest.y, l.dest.w, l.dest.h};
    return out.data();
}

// The screen the canvas shows as a screen reader says it, for the page's "read it all".
EMSCRIPTEN_KEEPALIVE const char* WebSpokenScreen() {
    using mistero::live;
    if (live == nullptr) return "";
    live->screenText = mistero::SpokenScreen(live->picture.Shown());
    return live->screenText.c_str();
}

// The screen the canvas shows, as text: 25 rows, trailing blanks removed, joined by newlines.
EMSCRIPTEN_KEEPALIVE const char* WebScreenText() {
    using mistero::live;
    if (live == nullptr) return "";
    const mistero::ScreenImage& screen = live->picture.Shown();
    live->screenText.clear();
    for (int row = 1; row <= mistero::ScreenRows; ++row) {
        std::string line;
        for (int column = 1; column <= mistero::ScreenColumns; ++column) {
            mistero::AppendUtf8(line, mistero::Cp437ToUnicode(screen.At(column, row).ch));
        }
        line.erase(line.find_last_not_of(' ') + 1);
        if (row > 1) live->screenText += '\n';
        live->screenText += line;
    }
    return live->screenText.c_str();
}
}
