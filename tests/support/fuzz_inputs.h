// Bytes as keys: the bodies of the fuzz targets, also replayed by the regression test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mistero::testing {

// A whole game with the bytes as keys; a zero byte makes the next one an extended key.
void PlayGameWithBytes(const std::uint8_t* data, std::size_t size);

// The bytes typed into a line and into a number, and parsed as a whole number.
// Aborts when the cursor leaves its window.
void ReadLinesWithBytes(const std::uint8_t* data, std::size_t size);

}  // namespace mistero::testing
