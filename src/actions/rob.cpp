// Option 6: taking the object of another player who stands in the same room.
#include "actions/rob.h"

#include <array>
#include <cstdint>
#include <string>

#include "actions/room_list.h"
#include "console/key_hint.h"
#include "ui/key_wait.h"
#include "ui/list_question.h"
#include "ui/page_frame.h"
#include "world/item_forms.h"

namespace mistero {

// Moves a carried item from another player in the room into the current player's hand. The other
// players present are listed and marked by number, one key picks the victim, and the transfer then
// runs as a chain of checks that change nothing until all have passed. What the robber already
// carries goes into the room first, so a full room stops a swap. Answering 0 returns at once; the
// other ways out wait at the key prompt.
void RobPlayer(Game& game) {
    GameState& s = game.state;
    Console& c = game.console;
    OpenOptionPage(game.console, 27, "- Derubi un avversario -");
    c.NewLine();
    c.NewLine();
    WriteLine(c, 0, "    Nella stanza ci sono i seguenti giocatori :");

    // An excluded player stands in room 0, so he is never present.
    const RoomId r = s.Current().room;
    // Indexed by player number, so slot 0 stays unused and false.
    std::array<bool, MaxPlayers + 1> present{};
    int presentCount = 0;
    for (int p = 1; p <= s.playerCount; ++p) {
        if (p == s.currentPlayer || s.players[p].room != r) continue;
        present[static_cast<std::size_t>(p)] = true;
        ++presentCount;
        c.NewLine();
        c.WriteBlanks(17);
        c.WriteText("numero ");
        c.WriteNumber(p);
        c.NewLine();
    }
    if (presentCount == 0) {
        c.NewLine();
        WriteLine(c, 18, "nessuno oltre te stesso !");
        c.NewLine();
        c.NewLine();
        WriteLine(c, 6, "Spiacente ma non puoi derubare nessuno.");
        KeyPrompt(game);
        return;
    }
    c.NewLine();
    WriteLine(c, 0, "  Chi desideri derubare ? ");
    c.NewLine();

    // Key values one by one: an extended key's two values are dropped like any other.
    ShowCursor(game, false);
    // With players 2 and 4 present the hint reads "024". One character per player works only while
    // MaxPlayers is at most 9.
    std::string choices = "0";
    for (int p = 1; p <= MaxPlayers; ++p) {
        if (present[p]) choices += static_cast<char>('0' + p);
    }
    c.ExpectKeys({KeyHint::Kind::Choice, choices, false});
    int victim = 0;
    for (;;) {
        const std::uint8_t k = c.GetKey();
        if (k == '0') return;
        // The range test must come before the lookup: it keeps the index within 1..MaxPlayers. A
        // key that fails either test is ignored and the next one is read.
        if (k > '0' && k <= '0' + MaxPlayers && present[k - '0']) {
            victim = k - '0';
            break;
        }
    }

    Player& robber = s.Current();
    Player& robbed = s.players[victim];
    c.NewLine();
    // Tested before the robber puts anything down, so choosing a player with empty hands costs him
    // nothing.
    if (robbed.carried.Empty()) {
        c.WriteText("    Il giocatore numero ");
        c.WriteNumber(victim);
        c.WriteText(" non ha nulla con se.");
        c.NewLine();
        KeyPrompt(game);
        return;
    }
    if (!robber.carried.Empty()) {
        if (CurrentRoomFull(game)) {
            WriteLine(c, 4, RoomFullText);
            KeyPrompt(game);
            return;
        }
        // The text is stored in the room and shown in the message before it is cleared, since both
        // read it from the robber's hand.
        AddItemToRoom(game, robber.carried);
        WriteLine(c, 4, "Lasci : " + LeftBehindItem(s, robber.carried));
        robber.carried.Clear();
        c.NewLine();
    }
    // The robber's hand is empty by now, so nothing is overwritten. Copying and then clearing
    // leaves the item with one holder.
    robber.carried = robbed.carried;
    robbed.carried.Clear();
    WriteLine(c, 4, "Ok, hai preso : " + ShownItem(s, robber.carried));
    KeyPrompt(game);
}

}  // namespace mistero
