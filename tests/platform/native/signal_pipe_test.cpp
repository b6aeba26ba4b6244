// The signal pipe in a real process: signals sent by other processes come through the pipe in
// the order they came, none lost, without ever blocking; the handling before it comes back.
#include "platform/native/signal_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <vector>

#include "console/platform_errors.h"
#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

// What the terminal catches: the ends, the window's size, the stop and the continue.
const std::initializer_list<int> Caught = {SIGINT,   SIGTERM, SIGHUP, SIGQUIT,
                                           SIGWINCH, SIGTSTP, SIGCONT};

// Forks a child that runs body, which ends it with _exit; gives the child's pid.
template <typename Body>
pid_t Fork(Body body) {
    const pid_t pid = fork();
    if (pid == 0) body();
    if (pid < 0) ADD_FAILURE() << "no child";
    return pid;
}

// Waits for the child to end and gives its wait status (-1 without a child); a child that
// stops is continued.
int EndOf(pid_t pid, bool* stopped = nullptr) {
    if (pid <= 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status)) {
        if (stopped != nullptr) *stopped = true;
        kill(pid, SIGCONT);
    }
    return status;
}

// Another process sends the signal to this one and ends. A single-threaded process takes a
// signal as soon as it is sent, so its handler has run by the time the child is reaped.
void SentByAChild(int signal) {
    const pid_t parent = getpid();
    const int status = EndOf(Fork([&] { _exit(kill(parent, signal) == 0 ? 0 : 1); }));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal;
}

bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN) != 0;
}

std::size_t OpenFds() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// The handling of a signal now: its handler, or SIG_DFL or SIG_IGN.
void (*HandlerOf(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// A read that blocks would hang the test: an alarm ends it instead.
class SignalPipeTest : public ::testing::Test {
  protected:
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
};

TEST_F(SignalPipeTest, SignalsFromOtherProcessesComeInTheOrderTheyCame) {
    SignalPipe pipe{Caught};
    EXPECT_FALSE(Readable(pipe.Fd(), 0));
    // Not in the order of their numbers, and some more than once.
    const std::vector<int> sent = {SIGTERM, SIGWINCH, SIGINT,   SIGCONT,  SIGHUP,
                                   SIGTSTP, SIGQUIT,  SIGWINCH, SIGWINCH, SIGINT};
    for (const int signal : sent) {
        SentByAChild(signal);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(Readable(pipe.Fd(), 5000));
    EXPECT_EQ(pipe.Take(), sent);
    // Taken, they are gone, and the pipe no longer wakes a wait.
    EXPECT_EQ(pipe.Take(), std::vector<int>{});
    EXPECT_FALSE(Readable(pipe.Fd(), 0));
}

// Signals sent together, before this process runs again: the system keeps one of each
// number pending, and each of them comes through. A stop and a continue cancel each other
// in the system itself, so the burst holds only the continue.
TEST_F(SignalPipeTest, ABurstOfDistinctSignalsLosesNone) {
    SignalPipe pipe{Caught};
    std::vector<int> burst = {SIGWINCH, SIGHUP, SIGTERM, SIGCONT, SIGQUIT, SIGINT};
    const pid_t parent = getpid();
    const int status = EndOf(Fork([&] {
        for (const int signal : burst) {
            if (kill(parent, signal) != 0) _exit(1);
        }
        _exit(0);
    }));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(Readable(pipe.Fd(), 5000));
    std::vector<int> taken = pipe.Take();
    std::sort(taken.begin(), taken.end());
    std::sort(burst.begin(), burst.end());
    EXPECT_EQ(taken, burst);
}

// A wait's read never blocks, and a program the game starts does not inherit the pipe.
TEST_F(SignalPipeTest, ReadEndIsNonBlockingAndClosedOnExec) {
    SignalPipe pipe{Caught};
    ASSERT_NE(fcntl(pipe.Fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(pipe.Fd(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(pipe.Take(), std::vector<int>{});
}

// More signals than the pipe holds: the handler never blocks on the full pipe, the pipe stays
// readable, and once taken it carries signals again.
TEST_F(SignalPipeTest, AFullPipeNeverBlocksTheHandler) {
    SignalPipe pipe{Caught};
    constexpr int Flood = 70'000;  // beyond a pipe's 64 KiB
    for (int i = 0; i < Flood; ++i) raise(SIGWINCH);
    ASSERT_TRUE(Readable(pipe.Fd(), 0));
    const std::vector<int> taken = pipe.Take();
    EXPECT_GT(taken.size(), 0U);
    EXPECT_LT(taken.size(), std::size_t{Flood});
    EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](int s) { return s == SIGWINCH; }));
    raise(SIGHUP);
    EXPECT_EQ(pipe.Take(), std::vector<int>{SIGHUP});
}

volatile sig_atomic_t ownHandlerRan = 0;
void OwnHandler(int) {
    ownHandlerRan = 1;
}

// While it lives the pipe has the signals; after it, each has its handling from before:
// a handler of the program's own, ignored, or the default.
TEST_F(SignalPipeTest, PutsThePreviousHandlingBack) {
    struct sigaction own {};
    own.sa_handler = OwnHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    struct sigaction keptWinch {};
    struct sigaction keptHup {};
    ASSERT_EQ(sigaction(SIGWINCH, &own, &keptWinch), 0);
    ASSERT_EQ(sigaction(SIGHUP, &ignored, &keptHup), 0);
    ASSERT_EQ(HandlerOf(SIGQUIT), SIG_DFL);
    {
        SignalPipe pipe{SIGWINCH, SIGHUP, SIGQUIT};
        raise(SIGWINCH);
        raise(SIGHUP);
        raise(SIGQUIT);
        EXPECT_EQ(pipe.Take(), (std::vector<int>{SIGWINCH, SIGHUP, SIGQUIT}));
        EXPECT_EQ(ownHandlerRan, 0);
    }
    EXPECT_EQ(HandlerOf(SIGWINCH), &OwnHandler);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGQUIT), SIG_DFL);
    raise(SIGWINCH);
    EXPECT_EQ(ownHandlerRan, 1);
    sigaction(SIGWINCH, &keptWinch, nullptr);
    sigaction(SIGHUP, &keptHup, nullptr);
}

// A signal that cannot be caught fails the start with nothing left caught or open.
TEST_F(SignalPipeTest, AFailedStartLeavesNothingCaughtOrOpen) {
    const std::size_t fds = OpenFds();
    ASSERT_EQ(HandlerOf(SIGTERM), SIG_DFL);
    EXPECT_THROW(SignalPipe({SIGTERM, SIGKILL}), StartupError);
    EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(OpenFds(), fds);
    // ... and a later pipe works as the first.
    SignalPipe pipe{SIGTERM};
    raise(SIGTERM);
    EXPECT_EQ(pipe.Take(), std::vector<int>{SIGTERM});
}

// The default action of a signal, taken in a child: it ends, stops (to be continued) or does
// nothing; if the child is still there, the signal is caught again. SIGKILL's default cannot
// be put back: nothing is raised and the child carries on.
struct DefaultCase {
    const char* what;
    int signal;
    bool stops;
    int status;  // as waitpid gives it
};

constexpr int NotRaised = 10;
constexpr int Exited(int code) {
    return code << 8;
}

const DefaultCase DefaultCases[] = {
    {"terminate", SIGTERM, false, SIGTERM},
    {"stop then continue", SIGTSTP, true, Exited(0)},
    {"ignore", SIGWINCH, false, Exited(0)},
    {"continue", SIGCONT, false, Exited(0)},
    {"cannot be put back", SIGKILL, false, Exited(NotRaised)},
};

class SignalPipeDefault : public SignalPipeTest,
                          public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(SignalPipeDefault, TakesTheDefaultActionThenCatchesAgain) {
    const DefaultCase& c = GetParam();
    bool stopped = false;
    const int status = EndOf(Fork([&] {
                                 // A group of its own, so that the system never discards its
                                 // stop as that of an orphaned group.
                                 setpgid(0, 0);
                                 SignalPipe pipe{Caught};
                                 if (!pipe.RaiseDefault(c.signal)) _exit(NotRaised);
                                 const std::vector<int> during = pipe.Take();
                                 if (std::count(during.begin(), during.end(), c.signal) != 0) {
                                     _exit(2);  // the signal came through the pipe instead
                                 }
                                 raise(c.signal);
                                 _exit(pipe.Take() == std::vector<int>{c.signal} ? 0 : 1);
                             }),
                             &stopped);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(stopped, c.stops);
}

INSTANTIATE_TEST_SUITE_P(DefaultActions, SignalPipeDefault, ::testing::ValuesIn(DefaultCases),
                         testing::CaseName{});

// The suspend's stop, in a child: without a continue first it stops until continued; with a
// continue before it (the job's leader stopped and was continued already) it does not stop.
// Either way the continue is left for the next take, and the stop key is caught again.
struct StopCase {
    const char* what;
    bool continuedFirst;
    bool stops;
};

const StopCase StopCases[] = {
    {"stops until continued", false, true},
    {"continued first", true, false},
};

class SignalPipeStop : public SignalPipeTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SignalPipeStop, StopsUnlessContinuedFirst) {
    const StopCase& c = GetParam();
    bool stopped = false;
    const int status = EndOf(Fork([&] {
                                 setpgid(0, 0);
                                 SignalPipe pipe{Caught};
                                 if (c.continuedFirst) raise(SIGCONT);
                                 if (!pipe.StopUnlessContinued()) _exit(NotRaised);
                                 if (pipe.Take() != std::vector<int>{SIGCONT}) _exit(2);
                                 raise(SIGTSTP);
                                 _exit(pipe.Take() == std::vector<int>{SIGTSTP} ? 0 : 3);
                             }),
                             &stopped);
    EXPECT_EQ(status, Exited(0));
    EXPECT_EQ(stopped, c.stops);
}

INSTANTIATE_TEST_SUITE_P(Suspend, SignalPipeStop, ::testing::ValuesIn(StopCases),
                         testing::CaseName{});

}  // namespace
}  // namespace mistero
