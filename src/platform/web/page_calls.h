// The page's side of the browser platform: the functions of page.js, linked into the program
// as imports (emscripten's JavaScript library).
#pragma once

#include <cstdint>

extern "C" {

// Sets up the canvas, the keyboard, the layout and the test hooks.
void PageOpen();
// The steady clock (performance.now), in milliseconds with a fraction.
double PageNow();
// The browser's time of day in hundredths of a second since midnight.
double PageTimeOfDay();
// Suspends the program (through asyncify) until the deadline on the steady clock (none when
// negative) or, when forKey, until a key comes; also at a break. A spurious return is allowed.
void PageWait(double deadline, int forKey);
// Pixel rows top..bottom of the image at pixels changed: the canvas takes them at the next
// frame.
void PagePaint(const std::uint8_t* pixels, int top, int bottom);
// A line of our own (UTF-8) below the picture, or alone on a black page; none when empty.
void PageLine(const char* text, int alone);
// What the pending reads accept (a KeyHint's kind, its keys in UTF-8, F1 offered or not), for
// the on-screen keys; a secret read keeps the input method out.
void PageExpect(int kind, const char* keys, int help);
// The kept copy of an interrupted game in the page's storage: keeps the bytes; reads them
// into the buffer (their number, more than size for a copy too large, negative for none or
// one unreadable); sets it aside (1 bad, 2 previous) or removes it (0).
void PageKeep(const std::uint8_t* bytes, int length);
int PageKept(std::uint8_t* buffer, int size);
void PageDropKept(int why);
// The local date and time as YYYYMMDDhhmm.
double PageDateTime();
// Says the text (UTF-8) in the live region, politely.
void PageSpeak(const char* text);
// Starts an audio stream: its callbacks come to WebRender until it returns 0.
void PageSound();
// Records a tone change for the page's test hook.
void PageTone(int hz, double at);
// 1 when the page plays its sound, 0 when the player turned it off (kept from a visit before).
int PageSoundOn();
}
