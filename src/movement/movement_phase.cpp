// The movement phase: leave the room or not, pick a direction, pass, open or close a door.
#include "movement/movement_phase.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_hint.h"
#include "console/keys.h"
#include "movement/villa_plan.h"
#include "ui/key_wait.h"
#include "ui/page_frame.h"
#include "world/game_state.h"

namespace mistero {
namespace {

constexpr int NoMovePauseMs = 1800;
constexpr int ArrivalPauseMs = 2000;
constexpr int MagicKeyPauseMs = 1500;

// Reads keys until one, in upper case, is among the accepted letters. An extended key's
// prefix 0 is dropped like any other key, so its scan code is judged as a typed character.
char ReadAnswer(Console& c, std::string_view accepted) {
    c.ExpectKeys({KeyHint::Kind::Choice, std::string(accepted), false});
    for (;;) {
        const char k = static_cast<char>(UpperCase(c.GetKey()));
        if (k != '\0' && accepted.find(k) != std::string_view::npos) return k;
    }
}

// A room key and the magic key open a door with the same words; what follows differs.
void SayKeyOpensDoor(Console& c, std::string_view next) {
    c.NewLine();
    WriteLine(c, 5, "La tua chiave apre la porta.");
    c.NewLine();
    WriteLine(c, 5, next);
}

bool Holds(const GameState& s, KeyId k) {
    const ItemText& carried = s.Current().carried;
    return !carried.Empty() && carried == s.keyNames[k];
}

bool HoldsKeyOf(const GameState& s, DoorId door, RoomId from) {
    for (KeyId k : KeysOpening(door, from)) {
        if (Holds(s, k)) return true;
    }
    return false;
}

void DrawQuestion(Game& game) {
    Console& c = game.console;
    const GameState& s = game.state;
    ClearWithHelpHint(c);
    DrawVillaMap(game);
    c.MoveCursor(1, 3);
    c.SetTextColor(color::LightGreen);
    c.WriteText("  Giocatore numero ");
    c.WriteNumber(s.currentPlayer);
    c.WriteText(" ti trovi in ");
    c.WriteText(s.rooms[s.Current().room].name);
    c.NewLine();
    c.SetTextColor(color::LightGrey);
    c.NewLine();
    c.WriteText("  Vuoi lasciare questa stanza ? [S-N] ");
    c.NewLine();
}

}  // namespace

void MovementPhase(Game& game) {
    Console& c = game.console;
    GameState& s = game.state;
    std::uint8_t k = 0;
    for (;;) {
        DrawQuestion(game);
        c.ExpectKeys({KeyHint::Kind::Choice, "SN", true});
        do {
            k = UpperCase(c.GetKey());
        } while (k != 'S' && k != 'N' && k != key::ExtendedPrefix);
        if (k != key::ExtendedPrefix) break;
        // Any extended key draws the screen anew; F1 shows the help first.
        ReadExtendedKeyOrHelp(game);
    }

    c.NewLine();
    if (k == 'N') {
        c.WriteText("  Ok, non ti muovi.");
        c.NewLine();
        c.DelayMs(NoMovePauseMs);
        return;
    }
    c.WriteText(" Le direzioni possibili sono : ");
    c.WriteText(s.rooms[s.Current().room].exits);
    c.NewLine();
    c.NewLine();
    c.SetTextColor(color::White);
    c.WriteText(" Dove vuoi andare ? ");
    c.NewLine();
    c.SetTextColor(color::LightGrey);
    c.NewLine();
    // Any of the four letters is taken, with or without an exit that way: once the player
    // said he leaves, a direction must be given.
    MovePlayer(game, ReadAnswer(c, "NSEO"));
}

void MovePlayer(Game& game, char direction) {
    Console& c = game.console;
    GameState& s = game.state;
    Player& player = s.Current();
    c.SetTextColor(color::LightGrey);

    const RoomId from = player.room;
    if (const auto passage = PassageFrom(from, direction)) {
        const DoorId door = passage->door;
        bool passes = true;
        if (door == 0) {
            // A passage without a door asks nothing of what the player carries.
        } else if (HoldsKeyOf(s, door, from)) {
            // A holder of one of the door's keys is asked even when the door stands open.
            s.doorOpen[door] = AskCloseDoor(game) == 'S' ? 0 : 1;
        } else if (Holds(s, MagicKeyId)) {
            AnnounceMagicKey(game);
            s.doorOpen[door] = 1;  // the magic key never closes a door
        } else if (s.doorOpen[door] == 0) {
            WriteLine(c, 4, "Il passaggio ti è precluso !");
            passes = false;
        }
        if (passes) player.room = passage->to;
    }
    c.NewLine();
    c.WriteBlanks(5);
    c.WriteText("Ora ti trovi in ");
    c.WriteText(s.rooms[player.room].name);
    c.NewLine();
    c.DelayMs(ArrivalPauseMs);
}

char AskCloseDoor(Game& game) {
    Console& c = game.console;
    SayKeyOpensDoor(c, "Vuoi chiuderla dietro di te [S-N]");
    return ReadAnswer(c, "SN");
}

void AnnounceMagicKey(Game& game) {
    Console& c = game.console;
    SayKeyOpensDoor(c, "La porta rimane aperta.");
    c.DelayMs(MagicKeyPauseMs);
}

}  // namespace mistero
