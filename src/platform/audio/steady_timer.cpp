// Waiting on the steady clock for the speaker's thread.
#include "platform/audio/steady_timer.h"

#include <chrono>

namespace mistero {

// Times waits on the steady clock; Wake leaves a flag under the mutex that WaitUntil consumes, so
// a wake sent before the wait begins still ends it.
std::int64_t SteadyTimer::NowNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyTimer::WaitUntil(std::optional<std::int64_t> deadlineNs) {
    std::unique_lock lock(mutex_);
    if (deadlineNs) {
        const std::chrono::steady_clock::time_point deadline(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::nanoseconds(*deadlineNs)));
        // The predicate sends spurious wakeups back to sleep; a deadline already past returns at
        // once.
        woken_.wait_until(lock, deadline, [this] { return wake_; });
    } else {
        woken_.wait(lock, [this] { return wake_; });
    }
    // Several wakes before this point count as one.
    wake_ = false;
}

void SteadyTimer::Wake() {
    {
        const std::lock_guard lock(mutex_);
        wake_ = true;
    }
    woken_.notify_one();
}

}  // namespace mistero
