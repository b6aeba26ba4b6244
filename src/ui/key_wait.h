// Waiting for a key with F1 for help, the shared key prompt, and the text cursor.
#pragma once

#include "world/game.h"

namespace mistero {

// Reads a key into lastKey; an extended key's scan code replaces it, and F1 shows the help.
void WaitKeyOrHelp(Game& game);

// After an extended key's prefix: reads its scan code into lastKey; F1 shows the help.
void ReadExtendedKeyOrHelp(Game& game);

// Column 8, row 24, white "Premi un tasto per continuare.", then light grey and the wait.
// Where the page's text already fills row 24 under the prompt, it goes on row 25 instead.
void KeyPrompt(Game& game);

// Hides the cursor, or shows it as a two-line underline.
void ShowCursor(Game& game, bool on);

}  // namespace mistero
