// The system's clocks, read as the platforms need them.
#include "platform/native/system_clock.h"

#include <ctime>

namespace mistero {

Millis SteadyNowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Part milliseconds are cut off, not rounded: 2 s and 999,999 ns give 2000.
    return static_cast<Millis>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::int64_t LocalHundredthsSinceMidnight() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    tm local{};
    localtime_r(&t.tv_sec, &local);
    const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // One hundredth is 10,000,000 ns, so 13:05:09.87 gives 47109 * 100 + 87 = 4710987.
    return seconds * 100 + t.tv_nsec / 10000000;
}

std::int64_t LocalDateTime() {
    const time_t now = time(nullptr);
    tm local{};
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) return 0;
    // Widened to 64 bits first, since the twelve digits built below overflow 32; 7 March 2024,
    // 09:05 becomes 202403070905.
    const std::int64_t year = std::int64_t{local.tm_year} + 1900;
    const std::int64_t month = std::int64_t{local.tm_mon} + 1;
    const std::int64_t date = (year * 100 + month) * 100 + local.tm_mday;
    return (date * 100 + local.tm_hour) * 100 + local.tm_min;
}

}  // namespace mistero
