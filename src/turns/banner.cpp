// The end-of-turn banner: a double-line box with the player's number, then the jingle.
#include "turns/banner.h"

#include "ui/text_box.h"

namespace mistero {

void EndOfTurnBanner(Game& game) {
    Console& c = game.console;
    c.ClearScreen();
    c.SetTextColor(color::LightGrey);
    DrawBox(c, 22, 6, 33, DoubleLineBox);

    c.MoveCursor(24, 7);
    c.SetTextColor(color::LightRed);
    c.WriteText("  Giocatore nº ");
    c.WriteNumber(game.state.currentPlayer);
    c.WriteText(" fine turno.");

    // White stays set: the next code check writes its prompt in it.
    c.SetTextColor(color::White);
    PlayTune(c, EndOfTurnJingle);
}

}  // namespace mistero
