// A preloadable library that stops the clock of day at 10:00:00.00 UTC and leaves the
// steady clock alone, so that the benchmark knows which case the game deals.
#include <dlfcn.h>
#include <time.h>

namespace {
using ClockGetTime = int (*)(clockid_t, timespec*);
constexpr time_t FrozenDay = 1'798'020'000;  // 2026-12-23 10:00:00 UTC
}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* t) {
    if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) {
        t->tv_sec = FrozenDay;
        t->tv_nsec = 0;
        return 0;
    }
    static auto real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real(clock, t);
}
