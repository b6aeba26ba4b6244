// What the page's live region says of the screen: the rows as words, the box lines and blocks
// left out, and of a screen that changed only what is new on it.
#pragma once

#include <array>
#include <string>

#include "console/screen_image.h"

namespace mistero {

// A row as a screen reader should say it: UTF-8, the drawing characters (box lines, blocks,
// shades, the list's square) left out, blanks run together, trimmed. A drawing framed in
// double lines with joints inside (the villa's plan) says nothing, the words beside it do; of
// a row that crosses another drawing (three box joints or more) only the words before it. The
// title's spaced capitals and its credits' marquee are said as words.
std::string SpokenRow(const ScreenImage& screen, int row);

// The whole screen: every row that says something, one a line.
std::string SpokenScreen(const ScreenImage& screen);

// What was said so far, so that each announcement tells only what is new.
class ScreenSpeech {
  public:
    // The rows new since the last call, one a line: a row that grew says what it gained, a
    // row that scrolls on as a marquee does and a row said already anywhere on the last
    // screen say nothing. Empty when nothing is new.
    std::string News(const ScreenImage& screen);
    // Forgets what was said: the next news is the whole screen.
    void Forget() { said_ = {}; }

  private:
    std::array<std::string, ScreenRows> said_;
};

}  // namespace mistero
