// Replays the fuzzers' minimised corpus (tests/fuzz/regressions), which holds every input they
// found a fault with; an empty folder fails, since it would test nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/fuzz_inputs.h"

namespace mistero::testing {
namespace {

// Each test pairs a folder under MISTERO_FUZZ_REGRESSIONS with a replay function. ReplayAll reads
// each regular file there, except .keep, whole and as raw bytes, and hands them over.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReplayAll(const char* folder, void (*replay)(const std::uint8_t*, std::size_t)) {
    std::filesystem::path dir = std::filesystem::path(MISTERO_FUZZ_REGRESSIONS) / folder;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
        replay(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no inputs to replay in " << dir;
}

TEST(FuzzRegressions, GameInputsPlayThrough) {
    ReplayAll("game", PlayGameWithBytes);
}
TEST(FuzzRegressions, LineInputsReadThrough) {
    ReplayAll("line", ReadLinesWithBytes);
}

}  // namespace
}  // namespace mistero::testing
