// The page's side of the browser platform: the functions of page_calls.js, linked into the
// program as imports (emscripten's JavaScript library).
#pragma once

#include <cstdint>

extern "C" {

// Sets up the canvas, the keyboard and the layout; the cursor's blink counts from blinkStart on
// the steady clock, blinkPhase ms shown, as many not.
void PageOpen(double blinkStart, double blinkPhase);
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
// The tone change hz (0 = off) for the moment at, posted at now (the steady clock): on its way
// to the page's audio at once. Where a browser has no AudioWorklet it comes back to WebPost,
// and a stream's callbacks to WebRender. Nothing of it fails: a page without sound drops it.
void PagePost(int hz, double at, double now);
// A whole tune: count changes as (hz, at) pairs, posted at now, on their way to the page's
// audio in one message, where they are held until their moments; else as PagePost does.
void PagePlay(const double* changes, int count, double now);
// Every tone change on its way dropped, silence at once.
void PageHush();
// A tone change as the game's timeline has it, muted or not (the tests' build logs them).
void PageTone(int hz, double at);
// The cursor over the picture, which the page blinks: its underline's box in the image's pixels
// and its colour (0xRRGGBB); none when width is 0.
void PageCursor(int left, int top, int width, int height, int rgb);
// 1 when the page plays its sound, 0 when the player turned it off (kept from a visit before).
int PageSoundOn();
}
