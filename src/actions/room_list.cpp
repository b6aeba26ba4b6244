// A room's list of items: adding at the end, closing the gap of a taken item.
#include "actions/room_list.h"

namespace mistero {
namespace {

RoomId CurrentRoom(const GameState& state) {
    return state.Current().room;
}

}  // namespace

bool CurrentRoomFull(const Game& game) {
    return game.state.itemCount[CurrentRoom(game.state)] >= SlotsPerRoom;
}

void AddItemToRoom(Game& game, std::string_view text) {
    if (CurrentRoomFull(game)) return;
    GameState& s = game.state;
    const RoomId r = CurrentRoom(s);
    RoomItem& slot = s.roomItems[r][++s.itemCount[r]];
    slot.name = text;
    slot.visible = 1;
}

void CompactRoom(Game& game) {
    GameState& s = game.state;
    const RoomId r = CurrentRoom(s);
    auto& items = s.roomItems[r];
    const int n = s.itemCount[r];
    int gap = 1;
    while (gap <= n && !items[gap].name.Empty()) ++gap;
    if (gap > n) return;  // no gap: nothing to close
    for (int i = gap; i < n; ++i) items[i] = items[i + 1];
    items[n] = RoomItem{};
    --s.itemCount[r];
}

int SlotOf(const GameState& state, std::string_view text) {
    const RoomId r = CurrentRoom(state);
    for (int i = 1; i <= state.itemCount[r]; ++i) {
        if (state.roomItems[r][i].name == text) return i;
    }
    return 0;
}

}  // namespace mistero
