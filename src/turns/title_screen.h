// The title screen: block letters, the title tune, the player count and the credits marquee.
#pragma once

#include <array>
#include <string_view>

#include "console/tune.h"
#include "world/game.h"

namespace mistero {

// clang-format off
inline constexpr std::array<ToneStep, 17> TitleTune = {{
    {440, 150}, {392, 150}, {440, 600}, {392, 175}, {349, 175}, {329, 200},
    {294, 200}, {277, 250}, {294, 600}, {0, 175},   {440, 150}, {394, 150},
    {440, 600}, {330, 200}, {349, 200}, {277, 250}, {294, 600},
}};
// clang-format on

// The marquee's state, kept by the title screen.
struct Marquee {
    std::string_view creditText;
    int creditOffset = 0;
    int wrapLength = 1;
};

// The credit line that scrolls through the frame: 158 characters.
extern const std::string_view CreditLine;

// Shows the title, reads the number of players and places them in room 1 with empty hands.
void TitleScreen(Game& game);
// One step of the marquee.
void ScrollCredits(Game& game, Marquee& marquee);
void PlayTitleTune(Game& game);

}  // namespace mistero
