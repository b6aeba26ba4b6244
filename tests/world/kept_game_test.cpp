// The kept copy of a game: played games read back whole, the bytes pinned, every damaged or
// impossible copy refused, and the players' codes never among the bytes.
#include "world/kept_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "actions/room_list.h"
#include "support/case_name.h"
#include "support/game_fixture.h"
#include "world/catalogues.h"
#include "world/deal.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

using Bytes = std::vector<std::uint8_t>;
using namespace std::string_view_literals;

// Where the fields lie in a copy: after the header (magic, version, length), the payload.
constexpr std::size_t LengthAt = 5;
constexpr std::size_t PayloadAt = 7;
constexpr std::size_t CurrentPlayerAt = PayloadAt + 1;
constexpr std::size_t TurnAt = PayloadAt + 2;
constexpr std::size_t SolutionAt = PayloadAt + 22;  // murderer, victim, room, weapon
constexpr std::size_t DoorsAt = PayloadAt + 26;
constexpr std::size_t PlayersAt = PayloadAt + 37;  // inGame, room, carried for each player

std::size_t PlayerAt(int player) {
    return PlayersAt + 3 * static_cast<std::size_t>(player - 1);
}

// A room's itemCount; its slots follow, two bytes each (item, visible).
std::size_t RoomAt(const GameState& s, int room) {
    std::size_t at = PlayerAt(s.playerCount + 1);
    for (int r = 1; r < room; ++r) at += 1 + 2 * std::size_t{s.itemCount[r]};
    return at;
}

std::size_t SlotAt(const GameState& s, int room, int slot) {
    return RoomAt(s, room) + 1 + 2 * static_cast<std::size_t>(slot - 1);
}

// CRC-32 bit by bit (reflected 0xEDB88320), apart from the game's table.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// The copy with its checksum made right again after a change, so that only the change counts.
Bytes Resealed(Bytes bytes) {
    const std::size_t end = bytes.size() - 4;
    const std::uint32_t crc = Crc32(std::span(bytes).first(end));
    for (std::size_t i = 0; i < 4; ++i) bytes[end + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}

// Moves a room's item in slot `slot` to the end of another room, as a player carrying it would,
// through the game's own room moves; player 1 is the courier and comes back as he was.
void Carry(Game& game, RoomId from, int slot, RoomId to) {
    GameState& s = game.state;
    const Player courier = s.players[1];
    s.currentPlayer = 1;
    s.players[1].room = from;
    const ItemText item = s.roomItems[from][slot].name;
    s.roomItems[from][slot] = RoomItem{};
    CompactRoom(game);
    s.players[1].room = to;
    AddItemToRoom(game, item);
    s.players[1] = courier;
}

bool Takeable(const GameState& s, std::string_view text) {
    return IsRoomKeyText(text) || IsMagicKeyText(s, text) || IsWeaponText(s, text);
}

// The first takeable item in view from a room on (wrapping), as room and slot; {0, 0} if none.
std::pair<RoomId, int> FirstTakeable(const GameState& s, int fromRoom) {
    for (int k = 0; k < RoomCount; ++k) {
        const auto r = static_cast<RoomId>((fromRoom - 1 + k) % RoomCount + 1);
        for (int i = 1; i <= s.itemCount[r]; ++i) {
            const RoomItem& slot = s.roomItems[r][i];
            if (slot.visible == 1 && Takeable(s, slot.name)) return {r, i};
        }
    }
    return {0, 0};
}

// A game as play leaves it: dealt at a time of day; every player holding something taken
// with the game's room moves, then moved on; the last of three or more puts his item down; a
// third of the doors open; player 2 out of the game after a false accusation, keeping what
// he holds; with six players, room 14 filled to its last slot.
KeptGame PlayedGame(int hundredths, int players) {
    GameFixture fx;
    fx.platform.SetHundredthsSinceMidnight(hundredths);
    fx.SetUpPlayers(players);
    DealScenario(fx.game);
    GameState& s = fx.State();
    for (int p = 1; p <= players; ++p) {
        const auto [r, slot] = FirstTakeable(s, 1 + (hundredths + 5 * p) % RoomCount);
        s.currentPlayer = static_cast<std::uint8_t>(p);
        if (r != 0) {
            s.players[p].room = r;
            s.players[p].carried = s.roomItems[r][slot].name;
            s.roomItems[r][slot] = RoomItem{};
            CompactRoom(fx.game);
        }
        s.players[p].room = static_cast<RoomId>(1 + (hundredths / 7 + 3 * p) % RoomCount);
    }
    if (players >= 3) {
        s.currentPlayer = static_cast<std::uint8_t>(players);
        AddItemToRoom(fx.game, s.Current().carried);
        s.Current().carried.Clear();
    }
    for (int d = 1; d <= DoorCount; ++d) s.doorOpen[d] = (d + hundredths) % 3 == 0 ? 1 : 0;
    if (players >= 2) {
        s.players[2].inGame = 0;
        s.players[2].room = 0;
    }
    if (players == MaxPlayers) {
        for (RoomId r = 1; r < RoomCount; ++r) {
            for (int i = 1; i <= s.itemCount[r] && s.itemCount[RoomCount] < SlotsPerRoom;) {
                if (Takeable(s, s.roomItems[r][i].name)) {
                    Carry(fx.game, r, i, RoomCount);  // the next item moves up into slot i
                } else {
                    ++i;
                }
            }
        }
    }
    s.currentPlayer = static_cast<std::uint8_t>(players == 2 ? 1 : players);

    KeptGame kept;
    kept.state = s;
    kept.turn = static_cast<std::uint32_t>(1 + hundredths % 1000) * 4099U;
    kept.random = 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(hundredths + players);
    kept.keptAt = (hundredths % 2 == 0 ? -1 : 1) * std::int64_t{hundredths} * 1000003;
    return kept;
}

// What a copy keeps of a game: all of it but the codes, the last key and the players beyond
// the count, which come back as a new state has them.
KeptGame AsKept(KeptGame kept) {
    GameState& s = kept.state;
    for (int p = 1; p <= MaxPlayers; ++p) {
        if (p > s.playerCount) s.players[p] = Player{};
        s.players[p].code.Clear();
    }
    s.lastKey = 0;
    return kept;
}

// Names the first field in which two kept games differ, with both values.
class FirstDifference {
  public:
    FirstDifference(const KeptGame& a, const KeptGame& b) {
        Check("turn", a.turn, b.turn);
        Check("random", a.random, b.random);
        Check("keptAt", a.keptAt, b.keptAt);
        const GameState& s = a.state;
        const GameState& t = b.state;
        Check("playerCount", s.playerCount, t.playerCount);
        Check("currentPlayer", s.currentPlayer, t.currentPlayer);
        Check("lastKey", s.lastKey, t.lastKey);
        Check("keyPrefix", s.keyPrefix, t.keyPrefix);
        Check("corpseLabel", s.corpseLabel, t.corpseLabel);
        for (int n = 1; n <= NameCount; ++n) {
            Check(At("nameTable", n), s.nameTable[n], t.nameTable[n]);
        }
        for (int k = 1; k <= KeyCount; ++k) Check(At("keyNames", k), s.keyNames[k], t.keyNames[k]);
        for (int r = 1; r <= RoomCount; ++r) {
            Check(At("rooms", r) + ".name", s.rooms[r].name, t.rooms[r].name);
            Check(At("rooms", r) + ".exits", s.rooms[r].exits, t.rooms[r].exits);
        }
        for (int p = 1; p <= MaxPlayers; ++p) {
            const std::string player = At("players", p);
            Check(player + ".code", s.players[p].code, t.players[p].code);
            Check(player + ".carried", s.players[p].carried, t.players[p].carried);
            Check(player + ".inGame", s.players[p].inGame, t.players[p].inGame);
            Check(player + ".room", s.players[p].room, t.players[p].room);
        }
        for (int d = 1; d <= DoorCount; ++d) Check(At("doorOpen", d), s.doorOpen[d], t.doorOpen[d]);
        for (int r = 1; r <= RoomCount; ++r) {
            Check(At("itemCount", r), s.itemCount[r], t.itemCount[r]);
            for (int i = 1; i <= SlotsPerRoom; ++i) {
                const std::string slot = At("roomItems", r) + At("", i);
                Check(slot + ".name", s.roomItems[r][i].name, t.roomItems[r][i].name);
                Check(slot + ".visible", s.roomItems[r][i].visible, t.roomItems[r][i].visible);
            }
        }
        Check("solution.murderer", s.solution.murderer, t.solution.murderer);
        Check("solution.victim", s.solution.victim, t.solution.victim);
        Check("solution.room", s.solution.room, t.solution.room);
        Check("solution.weapon", s.solution.weapon, t.solution.weapon);
    }
    // Empty when the two are the same.
    const std::string& Text() const { return first_; }

  private:
    static std::string At(std::string_view field, int index) {
        return std::string(field) + "[" + std::to_string(index) + "]";
    }
    template <std::integral T>
    void Check(const std::string& field, T a, T b) {
        if (!first_.empty() || a == b) return;
        std::ostringstream out;
        out << field << ": " << +a << " against " << +b;
        first_ = out.str();
    }
    void Check(const std::string& field, std::string_view a, std::string_view b) {
        if (!first_.empty() || a == b) return;
        first_ = field + ": \"" + std::string(a) + "\" against \"" + std::string(b) + "\"";
    }

    std::string first_;
};

std::string Hex(const Bytes& bytes) {
    std::string out;
    for (const std::uint8_t b : bytes) {
        constexpr std::string_view Digits = "0123456789abcdef";
        if (!out.empty()) out += ' ';
        out += Digits[b >> 4U];
        out += Digits[b & 0xFU];
    }
    return out;
}

constexpr int TimesOfDay[] = {424242, 3600000, 8639999};

TEST(KeptGame, PlayedGamesReadBackWhole) {
    for (int players = 1; players <= MaxPlayers; ++players) {
        for (const int hundredths : TimesOfDay) {
            SCOPED_TRACE(std::to_string(players) + " players, dealt at " +
                         std::to_string(hundredths));
            const KeptGame played = PlayedGame(hundredths, players);
            if (players == MaxPlayers) {
                ASSERT_EQ(played.state.itemCount[RoomCount], SlotsPerRoom);
            }
            const Bytes copy = EncodeKeptGame(played);
            const std::optional<KeptGame> read = DecodeKeptGame(copy);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(FirstDifference(AsKept(played), *read).Text(), "");
            // A copy read back is written again byte for byte.
            EXPECT_EQ(EncodeKeptGame(*read), copy);
        }
    }
}

// The ends of the wide numbers, and the texts coming from the catalogues, never the copy.
TEST(KeptGame, WideNumbersKeepTheirEndsAndTextsComeFromTheCatalogues) {
    constexpr auto Int64 = std::numeric_limits<std::int64_t>{};
    struct Numbers {
        std::uint32_t turn;
        std::uint64_t random;
        std::int64_t keptAt;
    };
    for (const Numbers n : {Numbers{1, 0, Int64.min()}, Numbers{0xFFFFFFFFU, ~0ULL, Int64.max()},
                            Numbers{2, 0x8000000000000000ULL, -1}}) {
        KeptGame kept = PlayedGame(TimesOfDay[0], 3);
        kept.turn = n.turn;
        kept.random = n.random;
        kept.keptAt = n.keptAt;
        // Catalogue texts a copy has no say in.
        kept.state.keyPrefix = "LA VALIGIA ";
        kept.state.rooms[1].name = "LA SOFFITTA";
        const std::optional<KeptGame> read = DecodeKeptGame(EncodeKeptGame(kept));
        ASSERT_TRUE(read.has_value()) << n.turn;
        EXPECT_EQ(read->turn, n.turn);
        EXPECT_EQ(read->random, n.random);
        EXPECT_EQ(read->keptAt, n.keptAt);
        EXPECT_EQ(read->state.keyPrefix, "LA CHIAVE ");
        EXPECT_EQ(read->state.rooms[1].name, "L`ANTICAMERA");
    }
}

// The format pinned byte for byte (checksum from zlib), so that a change to it shows here and
// copies kept by an earlier build still read.
TEST(KeptGame, TheBytesOfASmallGameArePinned) {
    KeptGame kept;
    GameState& s = kept.state;
    InitCatalogues(s);
    s.playerCount = 2;
    s.currentPlayer = 2;
    s.players[1] = Player{"AA"sv, "DEL BAGNO"sv, 1, 4};
    s.players[2] = Player{"BB"sv, "LA CORDA"sv, 1, 14};
    s.doorOpen[3] = 1;
    s.doorOpen[11] = 1;
    s.solution = Solution{4, 9, 12, 7};
    s.itemCount[6] = 1;
    s.roomItems[6][1] = RoomItem{"MAGICA"sv, 1};
    s.itemCount[12] = 2;
    s.roomItems[12][1] = RoomItem{"LA DUCHESSA"sv, 1};
    s.roomItems[12][2] = RoomItem{"*LA BAMBINAIA"sv, 0};
    kept.turn = 3;
    kept.random = 0x0123456789ABCDEFULL;
    kept.keptAt = 1700000000;

    const Bytes copy = EncodeKeptGame(kept);
    // clang-format off
    EXPECT_EQ(Hex(copy),
              "4d 56 41 31 01 3f 00 "                                    // MVA1, version, length 63
              "02 02 03 00 00 00 "                                       // players, current, turn
              "ef cd ab 89 67 45 23 01 00 f1 53 65 00 00 00 00 "         // random, keptAt
              "04 09 0c 07 "                                             // the solution
              "00 00 01 00 00 00 00 00 00 00 01 "                        // doors
              "01 04 1c 01 0e 12 "                                       // players
              "00 00 00 00 00 01 1f 01 00 00 00 00 00 02 02 01 20 00 00 00 "  // rooms
              "82 09 e7 24");                                            // CRC-32
    // clang-format on
    const std::optional<KeptGame> read = DecodeKeptGame(copy);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(FirstDifference(AsKept(kept), *read).Text(), "");
}

TEST(KeptGame, ACopyIsSmall) {
    const Bytes copy = EncodeKeptGame(PlayedGame(TimesOfDay[1], MaxPlayers));
    RecordProperty("sixPlayerCopyBytes", static_cast<int>(copy.size()));
    EXPECT_LT(copy.size(), 2048U);
}

// The codes are not in the bytes in any case, the bytes do not depend on them, and a game read
// back has none.
TEST(KeptGame, CodesAreNeverKept) {
    KeptGame kept = PlayedGame(TimesOfDay[2], MaxPlayers);
    const std::vector<std::string> codes = {"Q7", "ZX", "K9", "W3", "J5", "X2"};
    const Bytes withoutCodes = EncodeKeptGame(AsKept(kept));
    for (int p = 1; p <= MaxPlayers; ++p) kept.state.players[p].code = codes[p - 1];
    const Bytes copy = EncodeKeptGame(kept);

    EXPECT_EQ(copy, withoutCodes);
    for (std::size_t i = 0; i + 1 < copy.size(); ++i) {
        const auto first = static_cast<char>(std::toupper(copy[i]));
        const auto second = static_cast<char>(std::toupper(copy[i + 1]));
        for (const std::string& code : codes) {
            EXPECT_FALSE(first == code[0] && second == code[1]) << code << " at byte " << i;
        }
    }
    const std::optional<KeptGame> read = DecodeKeptGame(copy);
    ASSERT_TRUE(read.has_value());
    for (int p = 1; p <= MaxPlayers; ++p) EXPECT_TRUE(read->state.players[p].code.Empty()) << p;
}

// Any damage to the bytes themselves: the checksum, the header or the size.
TEST(KeptGame, RefusesEveryTruncationAndEveryFlippedBit) {
    const Bytes copy = EncodeKeptGame(PlayedGame(TimesOfDay[0], MaxPlayers));
    ASSERT_TRUE(DecodeKeptGame(copy).has_value());
    EXPECT_FALSE(DecodeKeptGame({}).has_value());
    for (std::size_t length = 0; length < copy.size(); ++length) {
        EXPECT_FALSE(DecodeKeptGame(std::span(copy).first(length)).has_value()) << length;
    }
    for (std::size_t i = 0; i < copy.size(); ++i) {
        for (const int flip : {1, 2, 4, 8, 16, 32, 64, 128, 255}) {
            Bytes damaged = copy;
            damaged[i] ^= static_cast<std::uint8_t>(flip);
            EXPECT_FALSE(DecodeKeptGame(damaged).has_value()) << "byte " << i << " ^ " << flip;
        }
    }
}

struct BytesCase {
    const char* what;
    std::function<void(Bytes&)> change;  // the checksum is made right after it
};

void SetLength(Bytes& bytes, std::size_t length) {
    bytes[LengthAt] = static_cast<std::uint8_t>(length);
    bytes[LengthAt + 1] = static_cast<std::uint8_t>(length >> 8U);
}

std::size_t LengthOf(const Bytes& bytes) {
    return bytes[LengthAt] | std::size_t{bytes[LengthAt + 1]} << 8U;
}

const BytesCase BytesCases[] = {
    {"another magic", [](Bytes& b) { b[3] = '2'; }},
    {"version 0", [](Bytes& b) { b[4] = 0; }},
    {"version 2", [](Bytes& b) { b[4] = 2; }},
    {"length one short", [](Bytes& b) { SetLength(b, LengthOf(b) - 1); }},
    {"length one long", [](Bytes& b) { SetLength(b, LengthOf(b) + 1); }},
    // Over a payload cut short, so that a reader trusting the length would read past the end.
    {"length beyond the largest copy",
     [](Bytes& b) {
         b.erase(b.begin() + PayloadAt + 10, b.end() - 4);
         SetLength(b, MaxKeptGameBytes + 1);
     }},
    {"huge length",
     [](Bytes& b) {
         b.erase(b.begin() + PayloadAt + 10, b.end() - 4);
         SetLength(b, 0xFFFF);
     }},
    {"payload one byte short, length unchanged", [](Bytes& b) { b.erase(b.end() - 5); }},
    {"payload one byte short",
     [](Bytes& b) {
         b.erase(b.end() - 5);
         SetLength(b, LengthOf(b) - 1);
     }},
    {"payload one byte long",
     [](Bytes& b) {
         b.insert(b.end() - 4, 0);
         SetLength(b, LengthOf(b) + 1);
     }},
    {"larger than the largest copy",
     [](Bytes& b) {
         b.insert(b.end() - 4, MaxKeptGameBytes + 1 - b.size(), 0);
         SetLength(b, b.size() - PayloadAt - 4);
     }},
};

class RefusedBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(RefusedBytes, AreRefused) {
    const Bytes copy = EncodeKeptGame(PlayedGame(TimesOfDay[1], 4));
    ASSERT_TRUE(DecodeKeptGame(Resealed(copy)).has_value());
    Bytes changed = copy;
    GetParam().change(changed);
    EXPECT_FALSE(DecodeKeptGame(Resealed(changed)).has_value());
}

INSTANTIATE_TEST_SUITE_P(KeptGame, RefusedBytes, ::testing::ValuesIn(BytesCases), CaseName{});

// The copy the index tests change: six players, player 2 out, room 14 full.
struct IndexTest : ::testing::Test {
    KeptGame played = PlayedGame(TimesOfDay[0], MaxPlayers);
    Bytes copy = EncodeKeptGame(played);
    void SetUp() override { ASSERT_EQ(played.state.itemCount[RoomCount], SlotsPerRoom); }
};

using Where = std::function<std::size_t(const GameState&)>;

Where Fixed(std::size_t at) {
    return [at](const GameState&) { return at; };
}

// A one-byte index of the copy and the values it may hold; every other value is refused.
struct RangeCase {
    const char* what;
    Where at;
    int lowest;
    int highest;
};

const RangeCase RangeCases[] = {
    {"playerCount", Fixed(PayloadAt), 1, MaxPlayers},
    {"currentPlayer", Fixed(CurrentPlayerAt), 1, MaxPlayers},
    {"murderer", Fixed(SolutionAt), 1, CharacterCount},
    {"victim", Fixed(SolutionAt + 1), 1, CharacterCount},
    {"murder room", Fixed(SolutionAt + 2), 1, RoomCount},
    {"murder weapon", Fixed(SolutionAt + 3), 1, WeaponCount},
    {"door 1", Fixed(DoorsAt), 0, 1},
    {"door 11", Fixed(DoorsAt + DoorCount - 1), 0, 1},
    {"player 1 inGame", Fixed(PlayerAt(1)), 0, 1},
    {"player 6 room", Fixed(PlayerAt(6) + 1), 0, RoomCount},
    {"player 3 carried", Fixed(PlayerAt(3) + 2), 0, 32},
    {"room 14 itemCount", [](const GameState& s) { return RoomAt(s, RoomCount); }, 0, SlotsPerRoom},
    // An empty slot within the count is a gap, which the game never leaves.
    {"room 14 slot 1 item", [](const GameState& s) { return SlotAt(s, RoomCount, 1); }, 1, 32},
    {"room 14 slot 15 item", [](const GameState& s) { return SlotAt(s, RoomCount, SlotsPerRoom); },
     1, 32},
    {"room 14 slot 1 visible", [](const GameState& s) { return SlotAt(s, RoomCount, 1) + 1; }, 0,
     1},
};

class RefusedRanges : public IndexTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RefusedRanges, RefuseEveryValueOutside) {
    const RangeCase& c = GetParam();
    const std::size_t at = c.at(played.state);
    for (int value = 0; value <= 255; ++value) {
        if (value >= c.lowest && value <= c.highest) continue;
        Bytes changed = copy;
        changed[at] = static_cast<std::uint8_t>(value);
        EXPECT_FALSE(DecodeKeptGame(Resealed(changed)).has_value()) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptGame, RefusedRanges, ::testing::ValuesIn(RangeCases), CaseName{});

void InsertInPayload(Bytes& b, std::size_t at, const Bytes& values) {
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), values.begin(), values.end());
    SetLength(b, LengthOf(b) + values.size());
}

// A turn of 0, and counts one too large that come with the player or the item they count, so
// that nothing else in the copy is wrong.
TEST_F(IndexTest, RefusesTurnZeroAndCountsOneTooLarge) {
    Bytes turnZero = copy;
    std::fill_n(turnZero.begin() + TurnAt, 4, 0);
    EXPECT_FALSE(DecodeKeptGame(Resealed(turnZero)).has_value());

    Bytes sevenPlayers = copy;
    sevenPlayers[PayloadAt] = MaxPlayers + 1;
    InsertInPayload(sevenPlayers, PlayerAt(MaxPlayers + 1), {1, 1, 0});
    EXPECT_FALSE(DecodeKeptGame(Resealed(sevenPlayers)).has_value());

    // Player 1's item, put down as the last of the villa's last room.
    Bytes sixteenItems = copy;
    const std::uint8_t item = sixteenItems[PlayerAt(1) + 2];
    ASSERT_NE(item, 0);
    sixteenItems[PlayerAt(1) + 2] = 0;
    sixteenItems[RoomAt(played.state, RoomCount)] = SlotsPerRoom + 1;
    InsertInPayload(sixteenItems, sixteenItems.size() - 4, {item, 1});
    EXPECT_FALSE(DecodeKeptGame(Resealed(sixteenItems)).has_value());
}

// States no game can reach, as the encoder writes them: each value in its range, but not
// consistent with the rest. The rows that are kept show where the rules stop.
struct StateCase {
    const char* what;
    std::function<void(GameState&)> change;
    bool kept;
};

// Puts an item in view at the end of a room.
void Append(GameState& s, RoomId room, std::string_view text) {
    s.roomItems[room][++s.itemCount[room]] = RoomItem{text, 1};
}

// The room and slot of the body.
std::pair<RoomId, int> BodyAt(const GameState& s) {
    for (RoomId r = 1; r <= RoomCount; ++r) {
        for (int i = 1; i <= s.itemCount[r]; ++i) {
            if (IsBodyText(s.roomItems[r][i].name)) return {r, i};
        }
    }
    return {0, 0};
}

// Takes the body out of its room, the room's last item moving into its slot.
ItemText RemoveBody(GameState& s) {
    const auto [r, i] = BodyAt(s);
    const ItemText body = s.roomItems[r][i].name;
    s.roomItems[r][i] = s.roomItems[r][s.itemCount[r]];
    s.roomItems[r][s.itemCount[r]--] = RoomItem{};
    return body;
}

// A character other than the murderer and the victim.
CharacterId Bystander(const GameState& s) {
    CharacterId c = 1;
    while (c == s.solution.murderer || c == s.solution.victim) ++c;
    return c;
}

const StateCase StateCases[] = {
    {"unchanged", [](GameState&) {}, true},
    {"current player out of the game", [](GameState& s) { s.currentPlayer = 2; }, false},
    {"player out of the game in a room", [](GameState& s) { s.players[2].room = 1; }, false},
    {"player in the game in no room", [](GameState& s) { s.players[3].room = 0; }, false},
    {"player out of the game carrying nothing", [](GameState& s) { s.players[2].carried.Clear(); },
     true},
    {"a gap within a room", [](GameState& s) { s.roomItems[s.solution.room][1] = RoomItem{}; },
     false},
    {"an item twice in a room",
     [](GameState& s) { Append(s, s.solution.room, s.roomItems[s.solution.room][1].name); }, false},
    {"an item in two rooms",
     [](GameState& s) { Append(s, 1, s.roomItems[s.solution.room][1].name); }, false},
    {"an item carried and in a room", [](GameState& s) { Append(s, 1, s.players[1].carried); },
     false},
    {"an item carried twice", [](GameState& s) { s.players[3].carried = s.players[1].carried; },
     false},
    {"an item carried by a player out and another in",
     [](GameState& s) { s.players[3].carried = s.players[2].carried; }, false},
    {"the body twice",
     [](GameState& s) {
         const auto [r, i] = BodyAt(s);
         Append(s, 1, s.roomItems[r][i].name);
     },
     false},
    {"the body in another room", [](GameState& s) { Append(s, 1, RemoveBody(s)); }, true},
    {"no body", [](GameState& s) { RemoveBody(s); }, true},
    {"the body of another character",
     [](GameState& s) {
         ItemText other;
         other.Append('*');
         for (const char ch : s.nameTable[Bystander(s)].View()) other.Append(ch);
         Append(s, 1, other);
     },
     false},
    {"a bystander carried and in his room",
     [](GameState& s) { s.players[1].carried = s.nameTable[Bystander(s)]; }, false},
    {"the murderer among the items",
     [](GameState& s) { Append(s, 1, s.nameTable[s.solution.murderer]); }, false},
    {"the victim among the items",
     [](GameState& s) { Append(s, 1, s.nameTable[s.solution.victim]); }, false},
    {"the murder weapon carried",
     [](GameState& s) { s.players[1].carried = s.nameTable[CharacterCount + s.solution.weapon]; },
     false},
    {"a text of no catalogue", [](GameState& s) { s.players[1].carried = "LA SCOPA"; }, false},
    {"a key in its shown form", [](GameState& s) { s.players[1].carried = "LA CHIAVE DEL BAGNO"; },
     false},
    {"murderer and victim the same", [](GameState& s) { s.solution.murderer = s.solution.victim; },
     false},
};

class KeptStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(KeptStates, AreReadBackOnlyWhenAGameCanHoldThem) {
    KeptGame kept = PlayedGame(TimesOfDay[2], 5);
    GetParam().change(kept.state);
    const std::optional<KeptGame> read = DecodeKeptGame(EncodeKeptGame(kept));
    ASSERT_EQ(read.has_value(), GetParam().kept);
    if (read) {
        EXPECT_EQ(FirstDifference(AsKept(kept), *read).Text(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(KeptGame, KeptStates, ::testing::ValuesIn(StateCases), CaseName{});

// Damage the checksum cannot see: random payload bytes changed and the checksum made right.
// Reading never fails but by refusing, and whatever it accepts is a copy it would write itself.
TEST(KeptGame, AcceptsOnlyCopiesItWouldWrite) {
    const Bytes copy = EncodeKeptGame(PlayedGame(TimesOfDay[1], MaxPlayers));
    std::mt19937 draw(20240611);
    std::uniform_int_distribution<std::size_t> where(PayloadAt, copy.size() - 5);
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_int_distribution<int> changes(1, 3);
    int accepted = 0;
    for (int n = 0; n < 20000; ++n) {
        Bytes changed = copy;
        for (int k = changes(draw); k > 0; --k) {
            changed[where(draw)] = static_cast<std::uint8_t>(value(draw));
        }
        changed = Resealed(changed);
        const std::optional<KeptGame> read = DecodeKeptGame(changed);
        if (!read) continue;
        ++accepted;
        ASSERT_EQ(EncodeKeptGame(*read), changed) << "trial " << n;
    }
    // Changes to the numbers, the doors, the rooms and visibility are games too.
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace mistero::testing
