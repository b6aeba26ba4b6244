// How an item text is shown: bare, or in its key form after keyPrefix.
#include "world/item_forms.h"

#include "world/catalogues.h"

namespace mistero {

std::string KeyForm(const GameState& state, std::string_view text) {
    std::string out(state.keyPrefix.View());
    out += text;
    return out;
}

std::string ShownItem(const GameState& state, std::string_view text) {
    if (IsRoomKeyText(text) || IsMagicKeyText(state, text)) return KeyForm(state, text);
    return std::string(text);
}

std::string LeftBehindItem(const GameState& state, std::string_view text) {
    return IsRoomKeyText(text) ? KeyForm(state, text) : std::string(text);
}

}  // namespace mistero
