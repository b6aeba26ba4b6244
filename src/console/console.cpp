// The console services over a platform: screen model rules, key splitting, line input,
// timeline pauses and the speaker.
#include "console/console.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "console/whole_number.h"

namespace mistero {

// The timeline starts at the platform's time on construction. The platform is held by reference,
// so it must outlive the console.
Console::Console(Platform& platform) : platform_(platform), timeline_(platform.Now()) {}

// Text colour fills the low four bits and background the bits above: white (15) on red (4) gives
// 15 | 64 = 79.
std::uint8_t Console::Attribute() const {
    return static_cast<std::uint8_t>(textColor_ | (background_ << 4));
}

void Console::ClearScreen() {
    for (int row = top_; row <= bottom_; ++row) {
        for (int col = left_; col <= right_; ++col) image_.At(col, row) = {' ', Attribute()};
    }
    image_.cursorColumn = left_;
    image_.cursorRow = top_;
    dirty_ = true;
}

void Console::MoveCursor(int column, int row) {
    int col = left_ + column - 1;
    int r = top_ + row - 1;
    // Tested before either coordinate is stored, so a rejected move leaves the cursor where it
    // was.
    if (column < 1 || row < 1 || col > right_ || r > bottom_) return;
    image_.cursorColumn = col;
    image_.cursorRow = r;
    dirty_ = true;
}

int Console::CursorColumn() const {
    return image_.cursorColumn - left_ + 1;
}
int Console::CursorRow() const {
    return image_.cursorRow - top_ + 1;
}

void Console::SetTextColor(int c) {
    textColor_ = c & 0x0F;
}
void Console::SetBackgroundColor(int c) {
    // The remainder of a negative number is negative in C++, so 8 is added before the second one:
    // -1 becomes 7.
    background_ = ((c % 8) + 8) % 8;
}

void Console::SetWindow(int x1, int y1, int x2, int y2) {
    // Rejecting a bad rectangle before any edge changes keeps left_ <= right_ and top_ <= bottom_,
    // which the clearing, wrapping and scrolling code relies on.
    if (x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
    left_ = x1;
    top_ = y1;
    right_ = x2;
    bottom_ = y2;
    image_.cursorColumn = left_;
    image_.cursorRow = top_;
    dirty_ = true;
}

void Console::ScrollWindowUp() {
    ++scrolls_;
    // Goes from the top down, so each row is copied before it is overwritten. Marking the image as
    // changed is left to the callers of AdvanceRow.
    for (int row = top_; row < bottom_; ++row) {
        for (int col = left_; col <= right_; ++col) image_.At(col, row) = image_.At(col, row + 1);
    }
    for (int col = left_; col <= right_; ++col) image_.At(col, bottom_) = {' ', Attribute()};
}

void Console::AdvanceRow() {
    image_.cursorColumn = left_;
    if (image_.cursorRow < bottom_) {
        ++image_.cursorRow;
    } else {
        ScrollWindowUp();
    }
}

void Console::Put(std::uint8_t c) {
    image_.At(image_.cursorColumn, image_.cursorRow) = {c, Attribute()};
    // Wrapping happens as soon as the last column is filled, so a character put in the window's
    // bottom right cell scrolls at once.
    if (image_.cursorColumn < right_) {
        ++image_.cursorColumn;
    } else {
        AdvanceRow();
    }
    dirty_ = true;
}

void Console::WriteText(std::string_view text) {
    // The loop has no step of its own: DecodeUtf8 moves i past the character it read. A character
    // without a code page 437 equivalent is written as '?'.
    for (std::size_t i = 0; i < text.size();) {
        Put(UnicodeToCp437(DecodeUtf8(text, i)).value_or('?'));
    }
}

void Console::WriteBlanks(int count) {
    for (int i = 0; i < count; ++i) Put(' ');
}

void Console::WriteNumber(std::int64_t n) {
    WriteText(std::to_string(n));
}

void Console::WriteChar(std::uint8_t c) {
    Put(c);
}

void WriteLine(Console& c, int blanks, std::string_view text) {
    c.WriteBlanks(blanks);
    c.WriteText(text);
    c.NewLine();
}

void Console::NewLine() {
    AdvanceRow();
    dirty_ = true;
}

void Console::Present() {
    // Drawing only alters the image; it reaches the platform here, when the program checks for a
    // key, waits, pauses or ends.
    if (!dirty_) return;
    platform_.Present(image_);
    dirty_ = false;
}

bool Console::KeyWaiting() {
    if (scanPending_) return true;
    Present();
    return platform_.KeyWaiting();
}

std::uint8_t Console::GetKey() {
    if (scanPending_) {
        scanPending_ = false;
        return pendingScan_;
    }
    Present();
    KeyPress press = platform_.ReadKey();
    // Waiting for a key breaks the timeline: what follows starts from now.
    timeline_ = platform_.Now();
    if (press.extended) {
        scanPending_ = true;
        pendingScan_ = press.code;
        return key::ExtendedPrefix;
    }
    return press.code;
}

void Console::DropWaitingKeys() {
    // Cleared first, because KeyWaiting stays true while a scan code is pending and reading from
    // the platform would not end the loop.
    scanPending_ = false;
    while (KeyWaiting()) platform_.ReadKey();
}

// Undoes the step made by Put, including its wrap to the next row; at the window's top-left cell
// the cursor stays put.
void Console::BackOneCell() {
    if (image_.cursorColumn > left_) {
        --image_.cursorColumn;
    } else if (image_.cursorRow > top_) {
        --image_.cursorRow;
        image_.cursorColumn = right_;
    }
}

void Console::ExpectKeys(const KeyHint& hint) {
    if (hint_ == hint) return;
    hint_ = hint;
    platform_.ExpectKeys(hint);
}

std::string Console::ReadLine() {
    ExpectKeys({KeyHint::Kind::Line, "", false});
    std::string line;
    // Each accepted key adds one byte to the line and one cell to the screen, so one of each is
    // removed. Callers make sure the line is not empty, as pop_back requires.
    auto erase = [&] {
        BackOneCell();
        image_.At(image_.cursorColumn, image_.cursorRow) = {' ', Attribute()};
        line.pop_back();
        dirty_ = true;
    };
    for (;;) {
        std::uint8_t k = GetKey();
        if (k == key::ExtendedPrefix) {
            // Without this read the scan code would be taken as typed text: 72 would appear as
            // 'H'.
            GetKey();  // arrows and function keys have no meaning in a typed line
        } else if (k == key::Enter) {
            NewLine();
            return line;
        } else if (k == key::Backspace) {
            if (!line.empty()) erase();
        } else if (k == key::Escape) {
            while (!line.empty()) erase();
        } else if (k >= 32 && k != 127 && line.size() < MaxLineLength) {
            line.push_back(static_cast<char>(k));
            Put(k);
        }
    }
}

std::string Console::ReadText(std::size_t n) {
    std::string line = ReadLine();
    // Cut only after Enter, so surplus characters are echoed but dropped: with n = 2, "123"
    // returns "12".
    if (line.size() > n) line.resize(n);
    return line;
}

std::int64_t Console::ReadNumber() {
    const int column = image_.cursorColumn;
    int row = image_.cursorRow;
    for (;;) {
        // The growth of scrolls_ during ReadLine tells how far the prompt moved up: asked on row
        // 25 of a full window, one scroll puts the retry on row 24.
        const int scrollsBefore = scrolls_;
        std::string line = ReadLine();
        // Blanks after the digits end the number as Enter does.
        std::string_view typed = line;
        while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
        if (auto number = ParseWholeNumber(typed)) return *number;
        // Wipe the rejected line and read again at the same place, which the line's
        // Enter moved up when it scrolled the window.
        row = std::max(row - (scrolls_ - scrollsBefore), top_);
        // Set directly because column and row are absolute here, while MoveCursor expects window
        // coordinates.
        image_.cursorColumn = column;
        image_.cursorRow = row;
        WriteBlanks(static_cast<int>(line.size()));
        image_.cursorColumn = column;
        image_.cursorRow = row;
        dirty_ = true;
    }
}

void Console::SyncTimeline() {
    Millis now = platform_.Now();
    // A small lag is kept so that delays don't add up: with the timeline at 1000 and the clock at
    // 1040, a 100 ms pause ends at 1100, not 1140. At a lag of 300 it restarts from the clock.
    if (now - timeline_ > ResyncSlack) timeline_ = now;
}

void Console::DelayMs(int ms) {
    // Shown before sleeping, so that text written just before a pause is visible during it.
    Present();
    SyncTimeline();
    timeline_ += std::max(ms, 0);
    platform_.SleepUntil(timeline_);
}

void Console::ToneOn(int hz) {
    SyncTimeline();
    platform_.ToneOn(hz, timeline_);
}

void Console::ToneOff() {
    SyncTimeline();
    platform_.ToneOff(timeline_);
}

void Console::PlayTune(std::span<const ToneStep> steps) {
    SyncTimeline();
    // Turns lengths into absolute start times. SirenCall begun at t gives 505 at t, 0 at t+310,
    // 375 at t+340, 0 at t+630 and the closing 0 at t+700.
    std::vector<TimedTone> changes;
    changes.reserve(steps.size() + 1);
    Millis at = timeline_;
    for (const ToneStep& step : steps) {
        changes.push_back({std::max(step.hz, 0), at});
        at += std::max(step.ms, 0);
    }
    changes.push_back({0, at});
    const bool taken = platform_.PlayTones(changes);
    // Runs even when the platform took the tune, since these delays hold the caller and move the
    // timeline to the tune's end.
    for (const ToneStep& step : steps) {
        if (!taken) {
            if (step.hz > 0) {
                ToneOn(step.hz);
            } else {
                ToneOff();
            }
        }
        DelayMs(step.ms);
    }
    if (!taken) ToneOff();
}

void Console::SeedRandomFromClock() {
    random_.Seed(static_cast<std::uint64_t>(platform_.HundredthsSinceMidnight()));
}

int Console::RandomBelow(int n) {
    // The test also keeps a negative n from turning into a huge unsigned bound.
    return n <= 0 ? 0 : static_cast<int>(random_.Below(static_cast<std::uint32_t>(n)));
}

bool Console::IsMonochromeDisplay() {
    return platform_.IsMonochrome();
}

void Console::SetCursorShape(int startLine, int endLine) {
    // The PC's video service hides the cursor when bit 5 of the start line is set.
    image_.cursorVisible = (startLine & 0x20) == 0 && startLine <= endLine;
    dirty_ = true;
}

void Console::EndProgram(int status) {
    ToneOff();
    Present();
    // Unwinds the callers, so nothing after the call runs: the right verdict in PoliceVerdict
    // never falls through to the false arrest.
    throw ProgramExit{status, true};
}

}  // namespace mistero
