// A preloadable library that behaves like an audio library in trouble: from a thread of its
// own it writes a line on standard error now and then, for as long as the process lives.
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

namespace {

void* Chatter(void* /*unused*/) {
    const char line[] = "LIBRARY NOISE: cannot create secure directory\n";
    const timespec pause{0, 20'000'000};
    for (;;) {
        const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
        (void)written;
        nanosleep(&pause, nullptr);
    }
    return nullptr;
}

// Started before the game's main, with every signal blocked as a library's threads have them.
__attribute__((constructor)) void StartChatter() {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, Chatter, nullptr) == 0) pthread_detach(thread);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace
