// The ending signals as SDL events, so that a wait in SDL's event queue wakes for them.
#pragma once

#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <thread>

#include "platform/common/signal_pipe.h"

namespace mistero {

// SDL waits on its display's connection alone, never on a descriptor of ours, and a signal
// handler may not post an SDL event. So the signals are caught into the signal pipe, and a
// thread of ours, blocked in poll() on that pipe with no timeout (no wake-up while no signal
// comes), posts one event for each. The signals are blocked in the calling thread, and so in
// every thread it starts from then on (SDL's, the graphics driver's, the speaker's): only the
// watching thread takes them, and no other wait is cut short by one.
//
// SDL's event queue must be up for as long as this lives.
class SignalEvents {
  public:
    // Throws StartupError, with nothing left caught, blocked or running, when the signals
    // cannot be caught or the thread cannot start.
    explicit SignalEvents(std::initializer_list<int> signals);
    // Stops the thread, then lets the signals through as before.
    ~SignalEvents();
    SignalEvents(const SignalEvents&) = delete;
    SignalEvents& operator=(const SignalEvents&) = delete;

    // The events' type; each carries its signal's number in user.code.
    std::uint32_t EventType() const { return type_; }

  private:
    void Watch();
    void Unblock();

    sigset_t blocked_{};
    sigset_t previousMask_{};
    bool masked_ = false;
    SignalPipe pipe_;
    int stop_ = -1;  // an eventfd: written to stop the thread
    std::uint32_t type_ = 0;
    std::thread thread_;
};

}  // namespace mistero
