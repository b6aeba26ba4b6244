// The game's unit of time.
#pragma once

#include <cstdint>

namespace mistero {

// Milliseconds on a steady clock; only differences matter.
using Millis = std::int64_t;

}  // namespace mistero
