// The clocks every native platform reads: the steady one for the timeline, the wall clock's
// time of day for the deal.
#pragma once

#include <cstdint>

#include "console/platform.h"

namespace mistero {

// CLOCK_MONOTONIC in whole milliseconds: the platforms' steady clock, and the speaker's.
Millis SteadyNowMs();
// The local time of day in hundredths of a second since midnight.
std::int64_t LocalHundredthsSinceMidnight();
// The local date and time as the digits YYYYMMDDhhmm; 0 when the clock cannot tell.
std::int64_t LocalDateTime();

}  // namespace mistero
