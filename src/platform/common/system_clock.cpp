// The system's clocks, read as the platforms need them.
#include "platform/common/system_clock.h"

#include <ctime>

namespace mistero {

Millis SteadyNowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Whole milliseconds are cut, not rounded: 2 s and 1999999 ns give 2001.
    return static_cast<Millis>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::int64_t LocalHundredthsSinceMidnight() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    tm local{};
    localtime_r(&t.tv_sec, &local);
    const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // Hundredths are cut too, so 01:02:03.459 gives 3723 * 100 + 45 = 372345.
    return seconds * 100 + t.tv_nsec / 10000000;
}

}  // namespace mistero
