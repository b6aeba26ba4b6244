// The self-pipe: each caught signal writes its number, the waits read them.
#include "platform/common/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mistero {
namespace {

// The handler's end of the pipe; a signal handler can reach nothing else.
volatile sig_atomic_t writeEnd = -1;

void Caught(int signal) {
    // The write below may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) {
        const ssize_t written = write(writeEnd, &byte, 1);  // a full pipe already wakes the waits
        (void)written;
    }
    errno = saved;
}

void Catch(int signal, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, previous);
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signals) {
    int fds[2];
    // Non-blocking at both ends: the handler never stalls on a full pipe, and Take stops once the
    // pipe is empty.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        read_ = fds[0];
        writeEnd = fds[1];
    }
    // The handlers go in after the pipe is made, so the first signal caught already finds its
    // write end.
    for (int signal : signals) {
        struct sigaction previous {};
        Catch(signal, &previous);
        previous_.emplace_back(signal, previous);
    }
}

SignalPipe::~SignalPipe() {
    // The earlier handlers come back before the pipe closes, or a late signal could write to a
    // closed descriptor.
    for (auto& [signal, previous] : previous_) sigaction(signal, &previous, nullptr);
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
    if (read_ >= 0) close(read_);
}

std::vector<int> SignalPipe::Take() {
    std::vector<int> taken;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = read(read_, bytes, sizeof bytes);
        if (n <= 0) break;
        // One byte is one signal, in order of arrival: SIGINT caught twice gives 2, 2.
        taken.insert(taken.end(), bytes, bytes + n);
    }
    return taken;
}

void SignalPipe::RaiseDefault(int signal) {
    struct sigaction ours {};
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, &ours);
    // A signal that ends the process does not return from here; after a stop such as SIGTSTP, the
    // call returns once the process is continued, and our handler goes back.
    raise(signal);
    sigaction(signal, &ours, nullptr);
}

}  // namespace mistero
