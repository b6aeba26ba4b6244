// The start of every page: the F1 hint, and the title of the option pages.
#include "ui/page_frame.h"

namespace mistero {

void ClearWithHelpHint(Console& c) {
    c.ClearScreen();
    c.SetTextColor(color::White);
    c.MoveCursor(72, 2);
    c.WriteText("F1=Aiuto");
}

void OpenOptionPage(Console& c, int blanks, std::string_view title) {
    c.ClearScreen();
    c.NewLine();
    c.NewLine();
    c.SetTextColor(color::LightRed);
    c.WriteBlanks(blanks);
    c.WriteText(title);
    c.NewLine();
    c.SetTextColor(color::LightGrey);
}

}  // namespace mistero
