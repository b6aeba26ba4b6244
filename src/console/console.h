// The console services the game calls: a text screen with a window, the keyboard,
// pauses on a timeline, the speaker, the clock and the random generator.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_hint.h"
#include "console/platform.h"
#include "console/random.h"
#include "console/screen_image.h"
#include "console/tune.h"

namespace mistero {

// PC text colours by number.
namespace color {
inline constexpr int Black = 0;
inline constexpr int Red = 4;
inline constexpr int LightGrey = 7;
inline constexpr int LightGreen = 10;
inline constexpr int LightRed = 12;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
}  // namespace color

class Console {
  public:
    explicit Console(Platform& platform);

    // Fills the window with blanks in the current colours; cursor to its top-left cell.
    void ClearScreen();
    // Column and row are 1-based within the window; a place outside it is ignored.
    void MoveCursor(int column, int row);
    int CursorColumn() const;        // within the window
    int CursorRow() const;           // within the window
    void SetTextColor(int c);        // 0..15
    void SetBackgroundColor(int c);  // only c modulo 8 counts
    // Later operations work inside this rectangle (absolute, 1-based, inclusive);
    // the cursor goes to its top-left cell. A rectangle off the screen is ignored.
    void SetWindow(int x1, int y1, int x2, int y2);

    // Writes UTF-8 text as code page 437 at the cursor, wrapping at the window's
    // right edge and scrolling the window at its bottom.
    void WriteText(std::string_view text);
    void WriteBlanks(int count);
    void WriteNumber(std::int64_t n);
    // Writes one code page 437 character.
    void WriteChar(std::uint8_t c);
    // Cursor to column 1 of the next row, scrolling at the window's bottom.
    void NewLine();

    // True when a key value can be read at once.
    bool KeyWaiting();
    // Waits for a key value, no echo; an extended key gives 0, then its scan code.
    std::uint8_t GetKey();
    // Drops every key value waiting now, the scan code still due of an extended key too;
    // never waits.
    void DropWaitingKeys();
    // Tells the display what the next key reads accept, for one that shows the keys (the
    // page's on-screen keys); the same hint twice is told once.
    void ExpectKeys(const KeyHint& hint);
    // Reads an echoed line ended by Enter (Backspace deletes a character, Escape the
    // line, at most MaxLineLength characters); returns its first n characters in
    // code page 437. The cursor ends at the start of the next row.
    std::string ReadText(std::size_t n);
    // Reads a line that holds a whole number, blanks before and after it allowed; any
    // other line, one of blanks only too, is wiped and read again.
    // A number too large for the type comes back saturated.
    std::int64_t ReadNumber();

    // Blocks for ms milliseconds after the previous step of the timeline.
    void DelayMs(int ms);
    void ToneOn(int hz);
    void ToneOff();
    // Plays the steps on the timeline, each tone or silence for its length, and leaves the
    // speaker off: the whole tune handed to the platform at its start where it takes it (so
    // that the sound side schedules every change ahead), else change by change; either way
    // the waits are the steps' own, on absolute deadlines.
    void PlayTune(std::span<const ToneStep> steps);

    void SeedRandomFromClock();
    // A whole number in 0..n-1, uniform.
    int RandomBelow(int n);
    // The random generator's state, kept with a game and restored when it is taken up.
    std::uint64_t RandomState() const { return random_.State(); }
    void RestoreRandom(std::uint64_t state) { random_.Restore(state); }

    // The kept copy of an interrupted game, as the platform keeps it (console/platform.h).
    void StoreKeptGame(std::span<const std::uint8_t> bytes) { platform_.StoreKeptGame(bytes); }
    std::optional<std::vector<std::uint8_t>> FetchKeptGame() { return platform_.FetchKeptGame(); }
    void SetAsideKeptGame(Platform::Aside why) { platform_.SetAsideKeptGame(why); }
    void RemoveKeptGame() { platform_.RemoveKeptGame(); }
    // The local date and time as YYYYMMDDhhmm, 0 when unknown.
    std::int64_t LocalDateTime() { return platform_.LocalDateTime(); }

    bool IsMonochromeDisplay();
    // Cursor on the given scan lines of the cell; a start line with bit 5 set hides it.
    void SetCursorShape(int startLine, int endLine);
    // Ends the program with this status; its last screen stays readable.
    [[noreturn]] void EndProgram(int status);

    const ScreenImage& Image() const { return image_; }
    struct Rect {
        int left, top, right, bottom;
    };
    // The current window, absolute and inclusive.
    Rect Window() const { return {left_, top_, right_, bottom_}; }
    int TextColor() const { return textColor_; }
    int BackgroundColor() const { return background_; }

    static constexpr std::size_t MaxLineLength = 127;
    // A timeline further behind the clock than this is not caught up but restarted.
    static constexpr Millis ResyncSlack = 250;

  private:
    std::uint8_t Attribute() const;
    void Put(std::uint8_t c);  // one character at the cursor, moving it on
    void AdvanceRow();         // down one row, scrolling at the window's bottom
    void ScrollWindowUp();
    void BackOneCell();
    void Present();
    void SyncTimeline();
    std::string ReadLine();

    Platform& platform_;
    ScreenImage image_;
    Random random_;
    int left_ = 1, top_ = 1, right_ = ScreenColumns, bottom_ = ScreenRows;
    int textColor_ = color::LightGrey;
    int background_ = color::Black;
    bool dirty_ = true;
    bool scanPending_ = false;
    std::uint8_t pendingScan_ = 0;
    Millis timeline_;
    std::optional<KeyHint> hint_;  // the last hint told to the platform
    int scrolls_ = 0;  // scrolls of the window so far, so that a line finds its start again
};

// A line of text after some blanks, ended by a line end.
void WriteLine(Console& c, int blanks, std::string_view text);

}  // namespace mistero
