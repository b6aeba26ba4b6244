// The too-small notice: what the game needs and what the terminal has.
#include "platform/terminal/size_notice.h"

#include "console/screen_image.h"

namespace mistero {

bool FitsTheGame(int columns, int rows) {
    return columns >= ScreenColumns && rows >= ScreenRows;
}

std::vector<std::string> SizeNotice(int columns, int rows) {
    return {
        "Finestra troppo piccola.",
        "Servono almeno " + std::to_string(ScreenColumns) + " colonne e " +
            std::to_string(ScreenRows) + " righe,",
        "ora sono " + std::to_string(columns) + " colonne e " + std::to_string(rows) + " righe.",
    };
}

}  // namespace mistero
