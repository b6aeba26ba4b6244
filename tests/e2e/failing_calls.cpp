// A preloadable library that makes one of the system calls the platform depends on fail, so
// that the end-to-end tests see how the game copes. FAILING_CALL names the call, which then
// fails every time, or only its Nth call when written "name:N"; it fails with the errno the
// system would give for a plausible cause. Every other call goes through.
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

// Counts the call; true, with errno set, when this one is meant to fail.
bool Fails(std::string_view call, std::atomic<int>& calls, int error) {
    const int number = ++calls;
    const char* setting = std::getenv("FAILING_CALL");
    if (setting == nullptr) return false;
    const std::string_view failing = setting;
    const std::size_t colon = failing.find(':');
    if (failing.substr(0, colon) != call) return false;
    if (colon != std::string_view::npos && std::atoi(failing.substr(colon + 1).data()) != number) {
        return false;
    }
    errno = error;
    return true;
}

template <typename Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int timerfd_create(int clock, int flags) noexcept {
    static std::atomic<int> calls{0};
    if (Fails("timerfd_create", calls, EMFILE)) return -1;
    static auto* next = Next<int(int, int)>("timerfd_create");
    return next(clock, flags);
}

int timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old) noexcept {
    static std::atomic<int> calls{0};
    if (Fails("timerfd_settime", calls, EINVAL)) return -1;
    static auto* next = Next<int(int, int, const itimerspec*, itimerspec*)>("timerfd_settime");
    return next(fd, flags, value, old);
}

int pipe2(int fds[2], int flags) noexcept {
    static std::atomic<int> calls{0};
    if (Fails("pipe2", calls, EMFILE)) return -1;
    static auto* next = Next<int(int*, int)>("pipe2");
    return next(fds, flags);
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* old) noexcept {
    static std::atomic<int> calls{0};
    if (Fails("sigaction", calls, EINVAL)) return -1;
    static auto* next = Next<int(int, const struct sigaction*, struct sigaction*)>("sigaction");
    return next(signal, action, old);
}

int tcsetattr(int fd, int when, const termios* mode) noexcept {
    static std::atomic<int> calls{0};
    if (Fails("tcsetattr", calls, EIO)) return -1;
    static auto* next = Next<int(int, int, const termios*)>("tcsetattr");
    return next(fd, when, mode);
}

int poll(pollfd* fds, nfds_t count, int timeout) {
    static std::atomic<int> calls{0};
    if (Fails("poll", calls, ENOMEM)) return -1;
    static auto* next = Next<int(pollfd*, nfds_t, int)>("poll");
    return next(fds, count, timeout);
}

// Gives its error as its result, as pthread functions do.
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) noexcept {
    static std::atomic<int> calls{0};
    if (Fails("pthread_create", calls, EAGAIN)) return EAGAIN;
    static auto* next =
        Next<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
    return next(thread, attributes, start, argument);
}

}  // extern "C"
