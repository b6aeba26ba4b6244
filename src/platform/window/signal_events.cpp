// The signal pipe watched by a thread that turns each signal into an SDL event.
#include "platform/window/signal_events.h"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "console/platform_errors.h"
#include "platform/native/system_clock.h"

namespace mistero {

SignalEvents::SignalEvents(std::initializer_list<int> signals) : pipe_(signals) {
    sigemptyset(&blocked_);
    for (int s : signals) sigaddset(&blocked_, s);
    // The destructor never runs for a constructor that throws: undo here what was done.
    try {
        if (pthread_sigmask(SIG_BLOCK, &blocked_, &previousMask_) != 0) {
            throw StartupError("cannot block the signals");
        }
        masked_ = true;
        stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        taken_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (stop_ < 0 || taken_ < 0) {
            throw StartupError("cannot open an event counter for the signals");
        }
        type_ = SDL_RegisterEvents(1);
        if (type_ == static_cast<std::uint32_t>(-1)) {
            throw StartupError("cannot register an event for the signals");
        }
        try {
            thread_ = std::thread([this] { Watch(); });
        } catch (const std::system_error&) {
            throw StartupError("cannot start the thread that watches the signals");
        }
    } catch (...) {
        Unblock();
        throw;
    }
}

SignalEvents::~SignalEvents() {
    const std::uint64_t one = 1;
    const ssize_t written = write(stop_, &one, sizeof one);
    (void)written;  // a counter that cannot take one more is nonzero already
    thread_.join();
    Unblock();
}

int SignalEvents::TakeEnding() {
    if (ending_.load(std::memory_order_relaxed) == 0) return 0;
    const int ending = ending_.exchange(0, std::memory_order_acq_rel);
    const std::uint64_t one = 1;
    const ssize_t written = write(taken_, &one, sizeof one);
    (void)written;  // a counter that cannot take one more is nonzero already
    return ending;
}

void SignalEvents::Unblock() {
    for (int* fd : {&stop_, &taken_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    // A signal that came meanwhile goes to the pipe, which is still there, and is dropped:
    // the game has ended already.
    if (masked_) pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    masked_ = false;
}

void SignalEvents::Watch() {
    pthread_sigmask(SIG_UNBLOCK, &blocked_, nullptr);
    // The first signal counts; the event only wakes a wait (a full queue drops it, and the
    // next event handled sees the mark all the same).
    auto post = [this](int code) {
        int none = 0;
        ending_.compare_exchange_strong(none, code, std::memory_order_acq_rel);
        SDL_Event event{};
        event.type = type_;
        event.user.code = code;
        SDL_PushEvent(&event);
    };
    for (;;) {
        pollfd fds[2] = {{pipe_.Fd(), POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;  // a signal; its byte is on the pipe
            post(WatchLost);  // retrying would spin: the game is told it can no longer be stopped
            return;
        }
        if (fds[1].revents != 0) return;
        if (fds[0].revents != 0) {
            for (int s : pipe_.Take()) post(s);
            const int ending = ending_.load(std::memory_order_acquire);
            if (ending > 0 && !AwaitTaking()) _exit(128 + ending);
        }
    }
}

// Whether the game took the signal within the bound (or is stopping the thread).
bool SignalEvents::AwaitTaking() {
    const Millis deadline = SteadyNowMs() + TakeBound;
    for (;;) {
        if (ending_.load(std::memory_order_acquire) == 0) return true;
        const Millis left = deadline - SteadyNowMs();
        if (left <= 0) return false;
        pollfd fds[2] = {{taken_, POLLIN, 0}, {stop_, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left)) > 0) {
            if (fds[1].revents != 0) return true;
            std::uint64_t count = 0;
            const ssize_t got = read(taken_, &count, sizeof count);
            (void)got;  // the counter is back at zero either way; the mark tells
        }
    }
}

}  // namespace mistero
