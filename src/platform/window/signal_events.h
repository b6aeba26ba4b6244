// The ending signals as SDL events, so that a wait in SDL's event queue wakes for them.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <thread>

#include "platform/native/signal_pipe.h"

namespace mistero {

// SDL waits on its display's connection alone, never on a descriptor of ours, and a signal
// handler may not post an SDL event. So the signals are caught into the signal pipe, and a
// thread of ours, blocked in poll() on that pipe with no timeout (no wake-up while no signal
// comes), marks the first of them where every handled event can see it, and posts an event
// that only wakes a wait: the event can be queued behind thousands of others, or fail to be
// queued at all when the queue is full. SDL itself can be held up that long, reading a
// backlog of the display's events (each key's release is matched against all the queue):
// a signal the game has not taken within TakeBound ends the process from the thread, with
// the status the game would have given it. The signals are blocked in the calling thread, and so in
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

    // The events' type, posted to wake a wait for a signal.
    std::uint32_t EventType() const { return type_; }

    // Given by TakeEnding() once the thread cannot watch any longer: the game cannot be
    // stopped.
    static constexpr int WatchLost = -1;
    // How long a signal may wait for the game to take it.
    static constexpr int TakeBound = 500;  // milliseconds
    // The first signal that came since the last call (its number), WatchLost, or 0 when
    // none did. Cheap enough for every event.
    int TakeEnding();

  private:
    void Watch();
    bool AwaitTaking();
    void Unblock();

    sigset_t blocked_{};
    sigset_t previousMask_{};
    bool masked_ = false;
    SignalPipe pipe_;
    int stop_ = -1;   // an eventfd: written to stop the thread
    int taken_ = -1;  // an eventfd: written as the game takes a signal
    std::uint32_t type_ = 0;
    std::atomic<int> ending_{0};
    std::thread thread_;
};

}  // namespace mistero
