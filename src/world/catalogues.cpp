// Catalogue data, written to be read row by row against the tables of the game.
#include "world/catalogues.h"

#include <array>

namespace mistero {
namespace {

// clang-format off
constexpr std::array<std::string_view, NameCount> Names = {
    // characters 1..10
    "IL DUCA", "LA DUCHESSA", "AMBASCIATORE", "IL CUOCO", "MAGGIORDOMO", "L`AUTISTA",
    "GIARDINIERE", "LA CANTANTE", "LA BAMBINAIA", "IL MINISTRO",
    // weapons 1..12
    "LA PISTOLA", "IL BADILE", "LA PICCOZZA", "IL COLTELLO", "IL VELENO", "LA BUSTA",
    "IL BASTONE", "LA CORDA", "IL FIORETTO", "LA SEGA", "LA MAZZA", "LA FORBICE"};
// clang-format on

struct RoomEntry {
    std::string_view name;
    std::string_view exits;
};

// The position gives the room's id: the first entry is room 1, and "LA DISPENZA", the fourth, must
// stay there to match PantryRoomId.
constexpr std::array<RoomEntry, RoomCount> Rooms = {{
    {"L`ANTICAMERA", "N-E-O"},
    {"LA SALA", "N-S"},
    {"LA CUCINA", "S-O"},
    {"LA DISPENZA", "S-E"},
    {"IL CORRIDOIO", "N-S-E-O"},
    {"LA PISCINA", "N-E-O"},
    {"IL GARAGE", "N-E"},
    {"IL GIARDINO", "S-E"},
    {"LA SERRA", "S-O"},
    {"LA CAMERA LETTO", "N-S-O"},
    {"LO STUDIO", "N-E"},
    {"IL BAGNO", "N-O"},
    {"IL RIPOSTIGLIO", "S"},
    {"IL SALONE", "N-S-E-O"},
}};

// clang-format off
constexpr std::array<std::string_view, KeyCount> KeyNames = {
    "DELLA PISCINA", "DEL GARAGE", "DEL GIARDINO", "DELLA SERRA", "DELLO STUDIO",
    "DEL BAGNO", "DELLA CAMERA", "DEL RIPOSTIGLIO", "MAGICA"};
// clang-format on

}  // namespace

// Fills the catalogue fields and leaves players, doors and room contents alone. It must run before
// the deal and before the tests below that take a state, since they compare with these tables.
void InitCatalogues(GameState& state) {
    state.corpseLabel = "IL CADAVERE DI : ";
    state.keyPrefix = "LA CHIAVE ";
    // The state's tables count from 1 and the arrays here from 0, hence the - 1: keyNames[9] gets
    // KeyNames[8], "MAGICA", which is MagicKeyId.
    for (int k = 1; k <= KeyCount; ++k) state.keyNames[k] = KeyNames[k - 1];
    for (int n = 1; n <= NameCount; ++n) state.nameTable[n] = Names[n - 1];
    // "LA CAMERA LETTO" fills all 15 characters of the name field; a longer one would be cut.
    for (int r = 1; r <= RoomCount; ++r) state.rooms[r].name = Rooms[r - 1].name;
    for (int r = 1; r <= RoomCount; ++r) state.rooms[r].exits = Rooms[r - 1].exits;
}

bool IsRoomKeyText(std::string_view text) {
    // Works because the room keys' texts start with "DEL" and no character or weapon name starts
    // with D; a new name that did would pass as a key.
    return !text.empty() && text.front() == 'D';
}

bool IsMagicKeyText(const GameState& state, std::string_view text) {
    return text == state.keyNames[MagicKeyId].View();
}

bool IsBodyText(std::string_view text) {
    // The deal puts the asterisk before the victim's name, which tells the body from the living
    // character.
    return !text.empty() && text.front() == '*';
}

bool IsWeaponText(const GameState& state, std::string_view text) {
    for (int w = 1; w <= WeaponCount; ++w) {
        // Weapons follow the ten characters in nameTable, so w = 1 compares with entry 11, "LA
        // PISTOLA".
        if (text == state.nameTable[CharacterCount + w].View()) return true;
    }
    return false;
}

}  // namespace mistero
