// Fuzz target: arbitrary bytes as keys for a whole game.
#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mistero::testing::PlayGameWithBytes(data, size);
    return 0;
}
