// The self-pipe: each caught signal writes its number, the waits read them.
#include "platform/native/signal_pipe.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "console/platform_errors.h"

namespace mistero {
namespace {

// The handler's end of the pipe; a signal handler can reach nothing else.
volatile sig_atomic_t writeEnd = -1;

void Caught(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) {
        const ssize_t written = write(writeEnd, &byte, 1);  // a full pipe already wakes the waits
        (void)written;
    }
    errno = saved;
}

bool Catch(int signal, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(signal, &action, previous) == 0;
}

// Puts the signal's default action in place, the one before it in previous.
bool Uncatch(int signal, struct sigaction* previous) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    return sigaction(signal, &fallback, previous) == 0;
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signals) {
    // Without the pipe a caught signal would wake no wait: the break and stop signals
    // would do nothing at all.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw StartupError("cannot open a pipe for the signals");
    }
    read_ = fds[0];
    writeEnd = fds[1];
    previous_.reserve(signals.size());  // no allocation between a catch and its record
    for (int signal : signals) {
        struct sigaction previous {};
        if (!Catch(signal, &previous)) {
            Release();  // the destructor never runs for a constructor that throws
            throw StartupError("cannot catch the signals");
        }
        previous_.emplace_back(signal, previous);
    }
}

SignalPipe::~SignalPipe() {
    Release();
}

void SignalPipe::Release() {
    for (auto& [signal, previous] : previous_) sigaction(signal, &previous, nullptr);
    previous_.clear();
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
    if (read_ >= 0) close(read_);
    read_ = -1;
}

void SignalPipe::Drain() {
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = read(read_, bytes, sizeof bytes);
        if (n <= 0) break;
        kept_.insert(kept_.end(), bytes, bytes + n);
    }
}

std::vector<int> SignalPipe::Take() {
    Drain();
    return std::exchange(kept_, {});
}

bool SignalPipe::RaiseDefault(int signal) {
    struct sigaction ours {};
    if (!Uncatch(signal, &ours)) return false;
    raise(signal);
    sigaction(signal, &ours, nullptr);
    return true;
}

bool SignalPipe::StopUnlessContinued() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigset_t before;
    if (pthread_sigmask(SIG_BLOCK, &stop, &before) != 0) return false;
    struct sigaction ours {};
    if (!Uncatch(SIGTSTP, &ours)) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return false;
    }
    // The stop is held while blocked, and the system discards a held stop when a continue
    // comes. One that came before it was held is on the pipe: the stop is dropped by hand.
    const auto taken = static_cast<std::ptrdiff_t>(kept_.size());
    raise(SIGTSTP);
    Drain();
    if (std::find(kept_.begin() + taken, kept_.end(), SIGCONT) != kept_.end()) {
        struct sigaction drop {};
        drop.sa_handler = SIG_IGN;  // setting it discards the held stop
        sigemptyset(&drop.sa_mask);
        sigaction(SIGTSTP, &drop, nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);  // a stop still held takes effect here
    sigaction(SIGTSTP, &ours, nullptr);
    return true;
}

}  // namespace mistero
