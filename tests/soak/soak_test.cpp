// Whole games driven by random key streams, one after another, with the game's
// invariants checked at every key. A violation is reported with its seed and the
// shortest key stream found that still shows it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "console/random.h"
#include "support/game_fixture.h"
#include "turns/main_program.h"
#include "world/catalogues.h"

namespace mistero::testing {
namespace {

// PlayOne runs a game on a scripted platform whose onKeyRead hook checks the state and, when given
// a generator, supplies the next keys. A violation thrown in the hook unwinds the game and comes
// back as an Outcome. The soak test then cuts the recorded stream to the keys read, and Shorten
// replays smaller streams without a generator. Each replay needs the same time of day as the first
// run, because the game gets that as well as its keys.
struct InvariantViolation {
    std::string what;
};

// Every object of the dealt case in exactly one place, rooms packed, doors and rooms sane.
void CheckInvariants(const Game& game) {
    const GameState& s = game.state;
    const auto window = game.console.Window();
    const ScreenImage& image = game.console.Image();
    if (image.cursorColumn < window.left || image.cursorColumn > window.right ||
        image.cursorRow < window.top || image.cursorRow > window.bottom) {
        throw InvariantViolation{"cursor outside its window"};
    }
    if (s.solution.room == 0) return;  // not dealt yet

    // The names that must be found in rooms and hands. The murderer and the murder weapon are left
    // out, so meeting either one there is reported as an unknown object.
    std::vector<std::string> objects;
    for (int k = 1; k <= KeyCount; ++k) objects.emplace_back(s.keyNames[k].View());
    for (int c = 1; c <= CharacterCount; ++c) {
        if (c != s.solution.murderer && c != s.solution.victim) {
            objects.emplace_back(s.nameTable[c].View());
        }
    }
    for (int w = 1; w <= WeaponCount; ++w) {
        if (w != s.solution.weapon) objects.emplace_back(s.nameTable[CharacterCount + w].View());
    }
    // The victim counts only under the name with a star in front; the plain name would be unknown.
    objects.push_back("*" + std::string(s.nameTable[s.solution.victim].View()));
    std::vector<int> seen(objects.size(), 0);
    auto count = [&](std::string_view text, const std::string& where) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] == text) {
                // Throws at the second sighting, so a duplicate is reported before the final pass
                // looks for lost objects.
                if (++seen[i] > 1) throw InvariantViolation{"object twice: " + objects[i]};
                return;
            }
        }
        throw InvariantViolation{"unknown object " + std::string(text) + " in " + where};
    };

    for (int r = 1; r <= RoomCount; ++r) {
        int n = s.itemCount[r];
        if (n > SlotsPerRoom) throw InvariantViolation{"room above 15 items"};
        // Goes through all the slots, not just the first n: with 3 items, slots 1 to 3 need a name
        // and the later ones must be empty with their visible flag at 0.
        for (int slot = 1; slot <= SlotsPerRoom; ++slot) {
            const RoomItem& item = s.roomItems[r][slot];
            if (slot <= n) {
                if (item.name.Empty()) throw InvariantViolation{"gap in a room's list"};
                if (item.visible > 1) throw InvariantViolation{"visible flag not 0 or 1"};
                count(item.name, "room " + std::to_string(r));
            } else if (!item.name.Empty() || item.visible != 0) {
                throw InvariantViolation{"slot beyond the count not free"};
            }
        }
    }
    for (int p = 1; p <= MaxPlayers; ++p) {
        const Player& player = s.players[p];
        // Hands are counted before the playerCount test, so an object held in an unused player
        // entry is still found; only the room rules are limited to the players in use.
        if (!player.carried.Empty()) count(player.carried, "hands of " + std::to_string(p));
        if (p > s.playerCount) continue;
        bool placed = player.room >= 1 && player.room <= RoomCount;
        if (player.inGame == 1 && !placed) throw InvariantViolation{"player in no room"};
        if (player.inGame == 0 && player.room != 0) throw InvariantViolation{"excluded in a room"};
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (seen[i] != 1) throw InvariantViolation{"object lost: " + objects[i]};
    }
    for (int d = 1; d <= DoorCount; ++d) {
        if (s.doorOpen[d] > 1) throw InvariantViolation{"door flag not 0 or 1"};
    }
}

// A key drawn with weights toward the keys the game's questions accept.
KeyPress RandomKey(Random& rng) {
    static constexpr std::string_view Answers = "SNEOsneo";
    // Leaves out the letters in Answers, which have their own, larger share.
    static constexpr std::string_view Letters = "ABCDFGHIJKLMPQRTUVWXYZabcdfghijklmpqrtuvwxyz";
    static constexpr std::uint8_t Accented[] = {0x8A, 0x85, 0x95, 0x97, 0x8D, 0x82, 0x87};
    static constexpr std::uint8_t Scans[] = {59, 60, 68, 71, 72, 75, 77, 79, 80, 83, 133};
    static constexpr std::string_view Odd = " $+-*";
    // The limits below are cumulative: 0 to 26 gives a digit, 27 to 51 an answer letter, 52 to 61
    // Enter, and 90 to 99 falls through to Odd. Adding or removing a draw changes every later key
    // of the same seed.
    std::uint32_t roll = rng.Below(100);
    if (roll < 27) return Char(static_cast<std::uint8_t>('0' + rng.Below(10)));
    if (roll < 52) return Char(static_cast<std::uint8_t>(Answers[rng.Below(Answers.size())]));
    if (roll < 62) return Char(13);
    if (roll < 65) return Char(8);
    if (roll < 68) return Char(27);
    if (roll < 72) return Extended(59);
    if (roll < 77) return Extended(Scans[rng.Below(std::size(Scans))]);
    if (roll < 87) return Char(static_cast<std::uint8_t>(Letters[rng.Below(Letters.size())]));
    if (roll < 90) return Char(Accented[rng.Below(std::size(Accented))]);
    return Char(static_cast<std::uint8_t>(Odd[rng.Below(Odd.size())]));
}

// The code check is recognised by its text on screen row 4; if that wording or row changes, the
// soak types random keys there instead.
bool AtCodeCheck(const Game& game) {
    return RowText(game.console.Image(), 4).find("codice segreto.") != std::string::npos;
}

struct Outcome {
    bool violated = false;
    std::string what;
    std::size_t keysUsed = 0;
    bool ended = false;  // the game reached one of its ends
};

// Plays one game. With a generator, keys are drawn as the game asks for them (and the
// right secret code is typed most of the time at a code check) and recorded in stream;
// without one, stream is replayed as it stands.
Outcome PlayOne(std::int64_t timeOfDay, std::vector<KeyPress>& stream, Random* generator,
                std::size_t budget) {
    ScriptedPlatform platform;
    platform.SetHundredthsSinceMidnight(timeOfDay);
    Game game(platform);
    Outcome outcome;
    // A replay queues its whole stream before the game starts, and the hook then adds nothing.
    if (!generator) {
        for (const KeyPress& k : stream) platform.Key(k);
    }
    platform.onKeyRead = [&] {
        CheckInvariants(game);
        // New keys are made only once the queue is empty, so a secret code queued below is read to
        // its end first.
        if (!generator || platform.KeysLeft() > 0) return;
        // The budget is tested before keys are added, and a code goes in whole: with 99 of 100
        // keys recorded, a code of 4 characters brings the stream to 103.
        if (stream.size() >= budget) throw ScriptExhausted{};
        if (AtCodeCheck(game) && generator->Below(10) < 9) {
            for (char c : game.state.Current().code.View()) {
                stream.push_back(Char(static_cast<std::uint8_t>(c)));
                platform.Key(stream.back());
            }
            return;
        }
        stream.push_back(RandomKey(*generator));
        platform.Key(stream.back());
    };
    try {
        std::optional<int> status = RunUntilEnd([&] { PlayGame(game); });
        outcome.ended = status.has_value();
    } catch (const InvariantViolation& v) {
        outcome.violated = true;
        outcome.what = v.what;
    }
    // Keys queued but never read, such as the rest of a code, are not counted.
    outcome.keysUsed = stream.size() - platform.KeysLeft();
    return outcome;
}

// Removes chunks of the stream while the violation still shows.
std::vector<KeyPress> Shorten(std::int64_t timeOfDay, std::vector<KeyPress> stream) {
    // Chunks halve down to single keys: a stream of 8 tries 4, 2, then 1. A stream of one key or
    // none skips the loop and comes back unchanged.
    for (std::size_t chunk = stream.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= stream.size();) {
            const auto from = stream.begin() + static_cast<std::ptrdiff_t>(start);
            std::vector<KeyPress> candidate(stream.begin(), from);
            candidate.insert(candidate.end(), from + static_cast<std::ptrdiff_t>(chunk),
                             stream.end());
            if (PlayOne(timeOfDay, candidate, nullptr, 0).violated) {
                // start stays put, since the keys after the removed chunk have moved into its
                // place and are tried next.
                stream = std::move(candidate);
            } else {
                start += chunk;
            }
        }
    }
    return stream;
}

std::string Describe(const std::vector<KeyPress>& stream) {
    std::ostringstream out;
    for (const KeyPress& k : stream) {
        // Extended keys get an x: F1 then Enter prints as "x59 13 ".
        out << (k.extended ? "x" : "") << int{k.code} << ' ';
    }
    return out.str();
}

std::size_t SoakKeys() {
    const char* text = std::getenv("MISTERO_SOAK_KEYS");
    // Text that does not start with a number gives 0, and then no game is played.
    return text ? std::strtoull(text, nullptr, 10) : 1'000'000;
}

TEST(Soak, RandomKeysKeepEveryInvariant) {
    const std::size_t total = SoakKeys();
    const std::uint64_t seed = 20261222;
    // One generator serves all the games, so a game's keys depend on those before it; the report
    // therefore gives the time of day and keys, enough to replay that game alone.
    Random generator;
    generator.Seed(seed);
    std::size_t keys = 0;
    int games = 0;
    int ends = 0;
    while (keys < total) {
        // A day has 24 * 60 * 60 * 100 = 8,640,000 hundredths of a second, so the draw covers 0 to
        // 8,639,999.
        auto timeOfDay = static_cast<std::int64_t>(generator.Below(8'640'000));
        std::vector<KeyPress> stream;
        // Long games are cut into pieces of at most 20,000 keys.
        Outcome outcome =
            PlayOne(timeOfDay, stream, &generator, std::min<std::size_t>(20'000, total - keys));
        ++games;
        ends += outcome.ended ? 1 : 0;
        if (outcome.violated) {
            // Drops the unread tail first, so that Shorten spends no replays on it.
            stream.resize(outcome.keysUsed);
            std::vector<KeyPress> shortest = Shorten(timeOfDay, stream);
            FAIL() << outcome.what << "\nseed " << seed << ", game " << games << ", time of day "
                   << timeOfDay << "\nkeys: " << Describe(shortest);
        }
        // Counts at least one key per game, so that games ending before they read a key cannot
        // keep the loop running forever.
        keys += std::max<std::size_t>(stream.size(), 1);
    }
    RecordProperty("keys", static_cast<int>(keys));
    RecordProperty("games", games);
    std::cout << "soak: " << keys << " keys, " << games << " games, " << ends << " ended\n";
}

}  // namespace
}  // namespace mistero::testing
