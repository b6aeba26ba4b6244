// The bytes of a kept copy: a game written as small indices into the catalogues, and read back
// with every byte checked. Numbers are little-endian.
//
//   offset  bytes  what
//   0       4      "MVA1"
//   4       1      the version, 1
//   5       2      the payload's length n
//   7       n      the payload, below
//   7 + n   4      CRC-32 (as zip has it) of bytes 0 .. 6 + n
//
// The payload:
//   0       1      playerCount, 1..6
//   1       1      currentPlayer, 1..playerCount, a player still in the game
//   2       4      turn, 1 or more
//   6       8      the random generator's state
//   14      8      keptAt, signed
//   22      4      the solution: murderer, victim (1..10, not the same), room 1..14, weapon 1..12
//   26      11     doorOpen of doors 1..11, 0 or 1
//   37      3 × playerCount, for each player: inGame 0 or 1; room, 0 exactly when out of the
//                  game, else 1..14; the item carried
//   then    for each room 1..14: itemCount 0..15, then for each of its slots 1..itemCount
//                  the item (never nothing) and visible, 0 or 1; the slots beyond are free
//
// An item is one byte: 0 nothing, 1..22 nameTable[1..22], 23..31 keyNames[1..9], 32 the body
// of the victim. No item is there twice in the whole game, and the murderer, the victim and the
// murder weapon are never among them: the deal leaves them out and no move makes a new item.
#include "world/kept_game.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "world/catalogues.h"

namespace mistero {
namespace {

constexpr std::array<std::uint8_t, 4> Magic = {'M', 'V', 'A', '1'};
constexpr std::uint8_t Version = 1;
constexpr std::size_t LengthAt = 5;
constexpr std::size_t HeaderBytes = 7;  // magic, version, length
constexpr std::size_t ChecksumBytes = 4;

constexpr int FirstKeyCode = NameCount + 1;
constexpr int BodyCode = NameCount + KeyCount + 1;
// Written for a text that no code names, so that such a copy is refused when it is read.
constexpr std::uint8_t UnknownItemCode = 0xFF;

// CRC-32 with the reflected polynomial 0xEDB88320, as zip and PNG compute it.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
        table[n] = c;
    }
    return table;
}();

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t b : bytes) crc = CrcTable[(crc ^ b) & 0xFFU] ^ (crc >> 8U);
    return crc ^ 0xFFFFFFFFU;
}

constexpr bool InRange(int value, int lowest, int highest) {
    return value >= lowest && value <= highest;
}

// The body as the deal forms it: "*" and the victim's name; empty for no victim.
ItemText BodyOf(const GameState& catalogues, CharacterId victim) {
    ItemText body;
    if (!InRange(victim, 1, CharacterCount)) return body;
    body.Append('*');
    for (const char ch : catalogues.nameTable[victim].View()) body.Append(ch);
    return body;
}

// The text an item code 1..BodyCode stands for.
ItemText TextOfCode(const GameState& catalogues, CharacterId victim, int code) {
    if (code < FirstKeyCode) return catalogues.nameTable[code].View();
    if (code < BodyCode) return catalogues.keyNames[code - NameCount];
    return BodyOf(catalogues, victim);
}

class Writer {
  public:
    void Put(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void SetAt(std::size_t at, std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    std::size_t Size() const { return bytes_.size(); }
    std::span<const std::uint8_t> Written() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Reads numbers in order; past the end it reads zeros and remembers that it ran out.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t Byte() {
        if (at_ >= bytes_.size()) {
            ranOut_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    std::uint64_t Number(int size) {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= std::uint64_t{Byte()} << (8 * i);
        return value;
    }
    // True when every byte was read, and no more.
    bool ReadWhole() const { return !ranOut_ && at_ == bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ranOut_ = false;
};

// The code of an item text, matched against the catalogues as InitCatalogues fills them.
class ItemEncoder {
  public:
    explicit ItemEncoder(CharacterId victim) : victim_(victim) { InitCatalogues(catalogues_); }
    std::uint8_t CodeOf(std::string_view text) const {
        if (text.empty()) return 0;
        for (int code = 1; code <= BodyCode; ++code) {
            if (TextOfCode(catalogues_, victim_, code) == text) {
                return static_cast<std::uint8_t>(code);
            }
        }
        return UnknownItemCode;
    }

  private:
    GameState catalogues_;
    CharacterId victim_;
};

// Item codes back to texts, each at most once in the whole game.
class ItemDecoder {
  public:
    // The state's catalogues are filled and its solution checked.
    explicit ItemDecoder(const GameState& state) : state_(state) {
        const Solution& s = state.solution;
        used_[s.murderer] = true;
        used_[s.victim] = true;
        used_[CharacterCount + s.weapon] = true;
    }
    // The text of the next code into item; false for a code out of range or met before.
    bool Read(Reader& in, ItemText& item) {
        const std::uint8_t code = in.Byte();
        if (code == 0) {
            item.Clear();
            return true;
        }
        if (code > BodyCode || used_[code]) return false;
        used_[code] = true;
        item = TextOfCode(state_, state_.solution.victim, code);
        return true;
    }

  private:
    const GameState& state_;
    std::array<bool, BodyCode + 1> used_{};
};

void WritePayload(const KeptGame& kept, Writer& out) {
    const GameState& s = kept.state;
    out.Put(s.playerCount, 1);
    out.Put(s.currentPlayer, 1);
    out.Put(kept.turn, 4);
    out.Put(kept.random, 8);
    out.Put(static_cast<std::uint64_t>(kept.keptAt), 8);
    out.Put(s.solution.murderer, 1);
    out.Put(s.solution.victim, 1);
    out.Put(s.solution.room, 1);
    out.Put(s.solution.weapon, 1);
    for (const std::uint8_t open : s.doorOpen) out.Put(open, 1);

    // Every value goes out as it stands, so that a state no game can reach gives a copy that
    // is refused when it is read; only the players and slots that exist are written.
    const ItemEncoder items(s.solution.victim);
    const int players = std::min<int>(s.playerCount, MaxPlayers);
    for (int p = 1; p <= players; ++p) {
        const Player& player = s.players[p];
        out.Put(player.inGame, 1);
        out.Put(player.room, 1);
        out.Put(items.CodeOf(player.carried), 1);
    }
    for (int r = 1; r <= RoomCount; ++r) {
        out.Put(s.itemCount[r], 1);
        const int slots = std::min<int>(s.itemCount[r], SlotsPerRoom);
        for (int i = 1; i <= slots; ++i) {
            out.Put(items.CodeOf(s.roomItems[r][i].name), 1);
            out.Put(s.roomItems[r][i].visible, 1);
        }
    }
}

bool ReadPayload(Reader& in, KeptGame& kept) {
    GameState& s = kept.state;
    InitCatalogues(s);
    s.playerCount = in.Byte();
    s.currentPlayer = in.Byte();
    kept.turn = static_cast<std::uint32_t>(in.Number(4));
    kept.random = in.Number(8);
    kept.keptAt = static_cast<std::int64_t>(in.Number(8));
    if (!InRange(s.playerCount, 1, MaxPlayers) || !InRange(s.currentPlayer, 1, s.playerCount) ||
        kept.turn == 0) {
        return false;
    }

    Solution& sol = s.solution;
    sol.murderer = in.Byte();
    sol.victim = in.Byte();
    sol.room = in.Byte();
    sol.weapon = in.Byte();
    if (!InRange(sol.murderer, 1, CharacterCount) || !InRange(sol.victim, 1, CharacterCount) ||
        sol.murderer == sol.victim || !InRange(sol.room, 1, RoomCount) ||
        !InRange(sol.weapon, 1, WeaponCount)) {
        return false;
    }

    for (std::uint8_t& open : s.doorOpen) {
        open = in.Byte();
        if (open > 1) return false;
    }

    ItemDecoder items(s);
    for (int p = 1; p <= s.playerCount; ++p) {
        Player& player = s.players[p];
        player.inGame = in.Byte();
        player.room = in.Byte();
        // The false accuser leaves the villa and keeps what he carries, out of play.
        if (player.inGame > 1 || player.room > RoomCount ||
            (player.inGame == 1) != (player.room != 0) || !items.Read(in, player.carried)) {
            return false;
        }
    }
    if (s.Current().inGame == 0) return false;

    for (int r = 1; r <= RoomCount; ++r) {
        const std::uint8_t count = in.Byte();
        if (count > SlotsPerRoom) return false;
        s.itemCount[r] = count;
        // A room's items fill its first slots with no gap: the game closes one at once.
        for (int i = 1; i <= count; ++i) {
            RoomItem& slot = s.roomItems[r][i];
            if (!items.Read(in, slot.name) || slot.name.Empty()) return false;
            slot.visible = in.Byte();
            if (slot.visible > 1) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeKeptGame(const KeptGame& kept) {
    Writer out;
    for (const std::uint8_t b : Magic) out.Put(b, 1);
    out.Put(Version, 1);
    out.Put(0, 2);  // the length, once known
    WritePayload(kept, out);
    out.SetAt(LengthAt, out.Size() - HeaderBytes, 2);
    out.Put(Crc32(out.Written()), 4);
    return out.Take();
}

std::optional<KeptGame> DecodeKeptGame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MaxKeptGameBytes || bytes.size() < HeaderBytes + ChecksumBytes) {
        return std::nullopt;
    }
    Reader header(bytes.first(HeaderBytes));
    for (const std::uint8_t b : Magic) {
        if (header.Byte() != b) return std::nullopt;
    }
    if (header.Byte() != Version) return std::nullopt;
    const std::uint64_t length = header.Number(2);
    if (length != bytes.size() - HeaderBytes - ChecksumBytes) return std::nullopt;
    Reader checksum(bytes.last(ChecksumBytes));
    if (checksum.Number(4) != Crc32(bytes.first(bytes.size() - ChecksumBytes))) {
        return std::nullopt;
    }

    Reader payload(bytes.subspan(HeaderBytes, static_cast<std::size_t>(length)));
    KeptGame kept;
    if (!ReadPayload(payload, kept) || !payload.ReadWhole()) return std::nullopt;
    return kept;
}

}  // namespace mistero
