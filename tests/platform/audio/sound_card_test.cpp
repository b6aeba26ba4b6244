// Whether the kernel offers a sound card, on folders of the test's own standing for /proc/asound
// and /dev/snd as machines and containers have them.
#include "platform/audio/sound_card.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;
namespace fs = std::filesystem;

// Each case is one state of a machine: a card list with some text or none at all, and a device
// folder there or missing. The fixture gives every case a fresh temporary folder, the test builds
// the case inside it and passes both paths to SoundCardPresent, whose answer must match the
// case's. Nothing is left over for the next case to find.
struct CardCase {
    const char* what;
    std::optional<std::string> cards;  // the list's text; none: no list
    bool devices;                      // the device folder is there
    bool present;
};

class SoundCardTest : public ::testing::TestWithParam<CardCase> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mistero-cards-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so folder_ can be taken from
        // pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_P(SoundCardTest, CountsACardOnlyWhenListedAndItsDevicesAreThere) {
    const CardCase& c = GetParam();
    const SoundCardPlaces places{(folder_ / "cards").string(), (folder_ / "snd").string()};
    // With no list the file is never made, while an empty text still creates one. The temporary
    // stream closes at the end of the statement, so the text is written out before it is read.
    if (c.cards) std::ofstream(places.cards) << *c.cards;
    if (c.devices) fs::create_directory(places.devices);
    EXPECT_EQ(SoundCardPresent(places), c.present);
}

constexpr const char* OneCard =
    " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
    "                      HDA Intel PCH at 0xf7f10000 irq 32\n";

// From 10 on, the number fills the column that is a space in OneCard, so a card's line may begin
// with either.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundCardTest,
    ::testing::Values(CardCase{"a card", OneCard, true, true},
                      CardCase{"a card numbered 10", "10 [USB]: USB-Audio - USB\n", true, true},
                      CardCase{"no soundcards", "--- no soundcards ---\n", true, false},
                      CardCase{"an empty list", "", true, false},
                      CardCase{"no list", std::nullopt, true, false},
                      CardCase{"a card but no devices", OneCard, false, false},
                      CardCase{"only a card's second line", "   HDA Intel PCH at 0xf7f1\n", true,
                               false}),
    mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero
