// The display servers' first request and reply, over sockets of our own with a deadline.
#include "platform/window/display_answer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/native/system_clock.h"

namespace mistero {
namespace {

// A socket closed when it goes.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// Waits for the events on the socket until the deadline: false when it passed first.
bool WaitFor(int fd, short events, Millis deadline) {
    for (;;) {
        const Millis left = deadline - SteadyNowMs();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;  // the read or write will tell
    }
}

enum class Connected { Yes, No, TimedOut };

// Connects without blocking past the deadline.
Connected Connect(const Socket& socket, const sockaddr* address, socklen_t length,
                  Millis deadline) {
    if (socket.Fd() < 0) return Connected::No;
    if (connect(socket.Fd(), address, length) == 0) return Connected::Yes;
    if (errno != EINPROGRESS && errno != EAGAIN) return Connected::No;
    if (!WaitFor(socket.Fd(), POLLOUT, deadline)) return Connected::TimedOut;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        return Connected::No;
    }
    return Connected::Yes;
}

int NewSocket(int family) {
    return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Sends the request on a connected socket and waits for the first byte of any reply.
DisplayAnswer Ask(const Socket& socket, const void* request, std::size_t size, Millis deadline) {
    const auto* bytes = static_cast<const char*>(request);
    while (size > 0) {
        if (!WaitFor(socket.Fd(), POLLOUT, deadline)) return DisplayAnswer::Silent;
        const ssize_t sent = send(socket.Fd(), bytes, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return DisplayAnswer::Answers;  // it hung up: SDL will find that out at once
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return WaitFor(socket.Fd(), POLLIN, deadline) ? DisplayAnswer::Answers : DisplayAnswer::Silent;
}

// A unix socket at the path; abstract (Linux's) when the path starts with a NUL byte.
DisplayAnswer AskUnix(std::string_view path, const void* request, std::size_t size,
                      Millis deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return DisplayAnswer::Unknown;
    std::copy(path.begin(), path.end(), address.sun_path);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                               (path.front() == '\0' ? 0 : 1));
    const Socket socket(NewSocket(AF_UNIX));
    switch (Connect(socket, reinterpret_cast<const sockaddr*>(&address), length, deadline)) {
        case Connected::No:
            return DisplayAnswer::Unknown;
        case Connected::TimedOut:
            return DisplayAnswer::Silent;
        case Connected::Yes:
            break;
    }
    return Ask(socket, request, size, deadline);
}

// The first address of the host that takes a connection on the port.
DisplayAnswer AskTcp(const std::string& host, int port, const void* request, std::size_t size,
                     Millis deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return DisplayAnswer::Unknown;
    }
    DisplayAnswer answer = DisplayAnswer::Unknown;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const Socket socket(NewSocket(a->ai_family));
        const Connected connected = Connect(socket, a->ai_addr, a->ai_addrlen, deadline);
        if (connected == Connected::TimedOut) {
            answer = DisplayAnswer::Silent;
            break;
        }
        if (connected == Connected::Yes) {
            answer = Ask(socket, request, size, deadline);
            break;
        }
    }
    freeaddrinfo(found);
    return answer;
}

// The setup request that opens an X connection, least significant byte first, protocol 11.0,
// no authorization: a server that wants one still replies, with a refusal.
constexpr std::array<std::uint8_t, 12> XSetupRequest = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The number of an X display ("0" of ":0.1"), when it is one.
std::optional<int> DisplayNumber(std::string_view text) {
    text = text.substr(0, text.find('.'));
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        number > 65535 - 6000) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

DisplayAnswer AskXServer(std::string_view display, Millis bound) {
    const Millis deadline = SteadyNowMs() + bound;
    const void* request = XSetupRequest.data();
    const std::size_t size = XSetupRequest.size();
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return DisplayAnswer::Unknown;
    std::string_view host = display.substr(0, colon);
    // A socket's path before the number, as some systems name their X server.
    if (!host.empty() && host.front() == '/') return AskUnix(host, request, size, deadline);
    std::string_view protocol;
    if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) {
        protocol = host.substr(0, slash);
        host = host.substr(slash + 1);
    }
    const std::optional<int> number = DisplayNumber(display.substr(colon + 1));
    if (!number || (!host.empty() && host.back() == ':')) return DisplayAnswer::Unknown;  // DECnet
    if (protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"))) {
        // The abstract socket first, then the file, as the X library tries them.
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(*number);
        const DisplayAnswer abstract =
            AskUnix(std::string(1, '\0') + path, request, size, deadline);
        if (abstract != DisplayAnswer::Unknown) return abstract;
        return AskUnix(path, request, size, deadline);
    }
    if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6") {
        return DisplayAnswer::Unknown;
    }
    std::string name(host);
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    return AskTcp(name, 6000 + *number, request, size, deadline);
}

DisplayAnswer AskWaylandCompositor(std::string_view display, std::string_view runtimeFolder,
                                   Millis bound) {
    const Millis deadline = SteadyNowMs() + bound;
    std::string path(display.empty() ? "wayland-0" : display);
    if (path.front() != '/') {
        if (runtimeFolder.empty()) return DisplayAnswer::Unknown;
        path = std::string(runtimeFolder) + "/" + path;
    }
    // wl_display.sync (object 1, request 0, 12 bytes) for a new callback, object 2; the
    // compositor answers with the callback's done.
    constexpr std::uint32_t Sync[] = {1, (12U << 16) | 0U, 2};
    return AskUnix(path, Sync, sizeof Sync, deadline);
}

}  // namespace mistero
