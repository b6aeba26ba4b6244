// Fuzz target: arbitrary bytes into the line input and the number parsing.
#include "support/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mistero::testing::ReadLinesWithBytes(data, size);
    return 0;
}
