// Asking display servers whether they answer: over each form of DISPLAY the X library takes,
// a server that says nothing is told from one that replies and from none at all, within the
// bound.
#include "platform/window/display_answer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/system_clock.h"

namespace mistero {
namespace {

constexpr Millis Bound = 300;

// A listening socket that takes every connection and, when it answers, replies one byte to
// the first request; it never closes a connection before it goes.
class FakeServer {
  public:
    // Takes a socket that is bound but not yet listening, and owns it from here on: the destructor
    // closes it.
    FakeServer(int fd, bool answers) : fd_(fd), answers_(answers) {
        // Listening starts before the constructor returns, so a client that connects at once waits
        // in the queue even if the thread has not run yet.
        listen(fd_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeServer() {
        // The order matters: the flag is set first so that the loop can end, and the thread is
        // joined before held_ is read, because Serve adds to it without a lock.
        done_ = true;
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        for (int c : held_) close(c);
        close(fd_);
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

  private:
    void Serve() {
        while (!done_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms limit brings the loop back to look at done_ even when nobody connects.
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // The connection is kept open even when unanswered, since closing it would show the
            // client an end of stream instead of silence.
            held_.push_back(c);
            char request[64];
            if (answers_ && read(c, request, sizeof request) > 0) {
                const ssize_t sent = write(c, "\1", 1);
                (void)sent;
            }
        }
    }

    int fd_;
    bool answers_;
    // Written by the destroying thread while the server thread reads it, hence atomic.
    std::atomic<bool> done_{false};
    std::vector<int> held_;
    std::thread thread_;
};

// An X display number whose abstract socket and TCP port this test holds, or -1.
struct XListeners {
    int number = -1;
    int unixFd = -1;
    int tcpFd = -1;
};

XListeners BindX() {
    // The start depends on the process id, so that test runs side by side seldom try the same
    // numbers: id 4321 starts at 3321. The highest number, 5499, gives port 11499, well within 16
    // bits.
    for (int n = 3000 + getpid() % 2000; n < 5500; ++n) {
        const int u = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un ua{};
        ua.sun_family = AF_UNIX;
        // The leading zero byte puts the name in Linux's abstract namespace, so no file is made
        // and none needs removing.
        const std::string path = std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(n);
        path.copy(ua.sun_path, path.size());
        const int t = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in ta{};
        ta.sin_family = AF_INET;
        ta.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
        ta.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The length stops at the end of the name, because in an abstract name each byte counts:
        // passing the full size would bind another name, padded with zeros.
        if (bind(u, reinterpret_cast<sockaddr*>(&ua),
                 static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size())) == 0 &&
            bind(t, reinterpret_cast<sockaddr*>(&ta), sizeof ta) == 0) {
            // Both sockets now belong to the caller, which hands them to the two FakeServers. If
            // either bind fails, both are closed and the next number is tried.
            return {n, u, t};
        }
        close(u);
        close(t);
    }
    return {};
}

// Each form of DISPLAY, for a server that replies and one that never does.
class XServerTest : public ::testing::TestWithParam<bool> {};

TEST_P(XServerTest, EveryFormOfTheDisplayReachesTheServer) {
    const bool answers = GetParam();
    const XListeners x = BindX();
    ASSERT_GE(x.number, 0) << "no free display number";
    const FakeServer onUnix(x.unixFd, answers);
    const FakeServer onTcp(x.tcpFd, answers);
    const std::string n = std::to_string(x.number);
    const DisplayAnswer want = answers ? DisplayAnswer::Answers : DisplayAnswer::Silent;
    // The first four forms go to the Unix socket and the last two to TCP; a screen number after
    // the point must make no difference.
    for (const std::string& display : {":" + n, ":" + n + ".0", "unix:" + n, "unix/:" + n,
                                       "127.0.0.1:" + n, "tcp/127.0.0.1:" + n + ".1"}) {
        const Millis began = SteadyNowMs();
        EXPECT_EQ(AskXServer(display, Bound), want) << display;
        // A silent server uses up the whole bound, so 200 ms are allowed on top for scheduling:
        // 500 ms in all.
        EXPECT_LT(SteadyNowMs() - began, Bound + 200) << display;
    }
}

INSTANTIATE_TEST_SUITE_P(AnswersOrNot, XServerTest, ::testing::Bool());

TEST(DisplayAnswerTest, NoServerOrNoDisplayIsLeftToSdl) {
    // These are malformed, use an unknown protocol or lead to no server. For ":99999" the port
    // would be 105999, beyond the 65535 that TCP has.
    for (const char* display :
         {"", "0", "host", ":", ":x", ":99999", "decnet::0", "bad/host:0", "/nowhere/socket:0"}) {
        EXPECT_EQ(AskXServer(display, Bound), DisplayAnswer::Unknown) << display;
    }
    EXPECT_EQ(AskWaylandCompositor("wayland-9", "", Bound), DisplayAnswer::Unknown);
    EXPECT_EQ(AskWaylandCompositor("/nowhere/wayland-0", "", Bound), DisplayAnswer::Unknown);
}

TEST(DisplayAnswerTest, WaylandByNameInTheRuntimeFolderOrByPath) {
    // A writable array, because mkdtemp puts the real name over the X's in place.
    char folder[] = "/tmp/display-answer-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const bool answers : {true, false}) {
        const std::string path = std::string(folder) + "/wayland-" + (answers ? "1" : "2");
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte less than the field, so that the zero from the initialiser still ends the path.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const FakeServer server(fd, answers);
        const DisplayAnswer want = answers ? DisplayAnswer::Answers : DisplayAnswer::Silent;
        EXPECT_EQ(AskWaylandCompositor(path.substr(path.rfind('/') + 1), folder, Bound), want);
        EXPECT_EQ(AskWaylandCompositor(path, "", Bound), want);
        // Closing a Unix socket leaves its file behind, and rmdir below works only on an empty
        // folder.
        unlink(path.c_str());
    }
    rmdir(folder);
}

}  // namespace
}  // namespace mistero
