// The "F1=Aiuto" hint of the screens where F1 opens the help.
#include "turns/help_hint.h"

namespace mistero {

void ClearWithHelpHint(Console& c) {
    c.ClearScreen();
    c.SetTextColor(color::White);
    c.MoveCursor(72, 2);
    c.WriteText("F1=Aiuto");
}

}  // namespace mistero
