// What keeping an interrupted game costs: the size of a six-player game's copy, and the time
// to write it (a temporary file flushed and renamed) in a folder on the disk of the build and
// in memory (/dev/shm), over 200 writes each. Usage: kept_copy_bench [FOLDER]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/native/kept_game_file.h"
#include "support/scripted_platform.h"
#include "world/catalogues.h"
#include "world/deal.h"
#include "world/game.h"
#include "world/kept_game.h"

namespace {

// Median and 99th percentile of 200 writes of the bytes in a fresh folder under the base.
void Measure(const std::filesystem::path& base, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    const std::filesystem::path folder = base / ("mistero-bench-" + std::to_string(getpid()));
    mistero::KeptGameFile file(folder / "mistero");
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool kept = file.Store(bytes);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (!kept) {
            std::printf("%s: the copy could not be written\n", base.c_str());
            break;
        }
        ms.push_back(took.count());
    }
    std::filesystem::remove_all(folder, error);
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    std::printf("write with fsync in %s: median %.3f ms, 99th percentile %.3f ms\n", base.c_str(),
                ms[ms.size() / 2], ms[ms.size() * 99 / 100]);
}

}  // namespace

int main(int argc, char** argv) {
    mistero::testing::ScriptedPlatform platform;
    mistero::Game game(platform);
    mistero::InitCatalogues(game.state);
    game.state.playerCount = 6;
    mistero::DealScenario(game);
    for (int p = 1; p <= 6; ++p) game.state.players[p].room = mistero::StartRoomId;
    game.state.currentPlayer = 1;
    const std::vector<std::uint8_t> bytes =
        mistero::EncodeKeptGame({game.state, 14, game.console.RandomState(), 202612251930});

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) mistero::EncodeKeptGame({game.state, 14, 0, 0});
    const std::chrono::duration<double, std::micro> encode =
        std::chrono::steady_clock::now() - start;
    std::printf("six-player copy: %zu bytes; encoding it: %.2f us\n", bytes.size(),
                encode.count() / 1000);
    Measure(argc > 1 ? argv[1] : std::filesystem::current_path(), bytes);
    if (std::filesystem::is_directory("/dev/shm")) Measure("/dev/shm", bytes);
    return 0;
}
