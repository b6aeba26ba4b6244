// The speaker thread's clock and wait on the real steady clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/audio/audio_device.h"

namespace mistero {

// A condition variable on the steady clock: a wait with no deadline sleeps until woken, and a
// wait with one sleeps once, to that deadline.
class SteadyTimer : public SpeakerTimer {
  public:
    std::int64_t NowNs() const override;
    void WaitUntil(std::optional<std::int64_t> deadlineNs) override;
    void Wake() override;

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;
};

}  // namespace mistero
