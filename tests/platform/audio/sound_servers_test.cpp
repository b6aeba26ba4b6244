// Finding the sound servers where their libraries would look, on a folder of the test's own with
// listening sockets, sockets left behind by servers that have gone, and client configurations;
// and what PULSE_SERVER must then say so that PulseAudio's library writes nothing.
#include "platform/audio/sound_servers.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;
namespace fs = std::filesystem;

// Each case describes a machine by its environment, sockets and configuration files, and what
// should be found there. The fixture owns a temporary folder and the sockets listening in it; the
// test puts the folder's path into the case's strings, builds the sockets and files, and then runs
// FindSoundServers with a lookup of its own in place of the process's environment. Everything must
// exist before that call, and the listeners stay open until the fixture is torn down, or a server
// that should be found would look gone.
struct ServerCase {
    const char* what;
    // Paths and values below say "@" for the case's folder.
    std::map<std::string, std::string> environment;  // HOME is @/home unless given
    std::vector<std::string> listening;              // sockets with a server behind them
    std::vector<std::string> gone;                   // sockets whose server has gone
    std::map<std::string, std::string> files;        // path and text
    bool pipeWire;
    bool pulse;
    // Nullopt expects no value to be given, which is not the same as expecting an empty one. A
    // value may hold "@" as the paths do.
    std::optional<std::string> pulseServer;
};

class SoundServersTest : public ::testing::TestWithParam<ServerCase> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mistero-servers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // Closing a listener leaves its socket file in place; removing the folder then clears the
        // files of both kinds of socket.
        for (int fd : listeners_) close(fd);
        fs::remove_all(folder_);
    }

    std::string At(const std::string& text) const {
        std::string out;
        // With the folder /tmp/mistero-servers-ab12cd, "unix:@/system/native" becomes
        // "unix:/tmp/mistero-servers-ab12cd/system/native"; a text without "@", such as
        // "tcp:elsewhere", comes back as it was.
        for (char c : text) out += c == '@' ? folder_ : std::string(1, c);
        return out;
    }
    // A socket bound at the path; listening on it, or closed as by a server that has gone.
    void Socket(const std::string& path, bool listening) {
        // bind makes the socket's file but not the folders above it.
        fs::create_directories(fs::path(path).parent_path());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        // Zeroed because the copy below adds no terminator: the bytes after the path must already
        // be zero.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, so that at least one zero byte is left to end the path.
        ASSERT_LT(path.size(), sizeof(address.sun_path));
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        if (listening) {
            // No accept is needed: the kernel completes a connection to a listening Unix socket
            // while its queue has room, so no thread has to play the server.
            ASSERT_EQ(listen(fd, 4), 0);
            listeners_.push_back(fd);
        } else {
            // The file outlives the descriptor, so the path still exists but a connection to it is
            // refused. A search that only looked for the file would be fooled.
            close(fd);
        }
    }

    std::string folder_;
    std::vector<int> listeners_;
};

TEST_P(SoundServersTest, FindsWhatTheLibrariesWouldAndNamesTheServerWhenItMust) {
    const ServerCase& c = GetParam();
    // HOME goes in first so that a case's own environment can replace it.
    std::map<std::string, std::string> environment{{"HOME", At("@/home")}};
    for (const auto& [name, value] : c.environment) environment[name] = At(value);
    for (const std::string& path : c.listening) Socket(At(path), true);
    for (const std::string& path : c.gone) Socket(At(path), false);
    for (const auto& [path, text] : c.files) {
        // A drop-in such as @/etc/client.conf.d/50-remote.conf needs two folders made, and opening
        // a stream makes none.
        fs::create_directories(fs::path(At(path)).parent_path());
        std::ofstream(At(path)) << text;
    }
    // The case with the home's link has its socket under c0ffee-runtime, so the id has to be used
    // without its newline.
    std::ofstream(At("@/machine-id")) << "c0ffee\n";
    // Nothing creates the last path, so the id can come only from the file just written. The other
    // two exist only in the cases that put something there.
    const SoundServerPlaces places{At("@/system/native"), At("@/etc/client.conf"),
                                   At("@/machine-id"), At("@/no-machine-id")};

    const SoundServers found = FindSoundServers(
        [&](const char* name) {
            // Answers as getenv does: null for a name that is not set, but a valid pointer for one
            // set to an empty text. The pointer is into the map's own string, which stays put
            // because the map is not changed during the call.
            const auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        },
        places);
    EXPECT_EQ(found.pipeWire, c.pipeWire);
    EXPECT_EQ(found.pulse, c.pulse);
    // Nullopt is passed on as it is, so the comparison also fails when a value is given where none
    // was expected.
    const std::optional<std::string> server =
        c.pulseServer ? std::optional<std::string>(At(*c.pulseServer)) : std::nullopt;
    EXPECT_EQ(found.pulseServer, server);
}

// Several cases differ from a neighbour in one thing: the same socket path with a server or
// without one, or a default-server line that counts or is commented out. Where PULSE_RUNTIME_PATH
// and XDG_RUNTIME_DIR are both set, the socket is directly in the first, with no pulse folder
// between. The system-wide server is the one case that expects a path to be named, the user's own
// socket being absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundServersTest,
    ::testing::Values(
        ServerCase{
            "nothing anywhere", {{"XDG_RUNTIME_DIR", "@/run"}}, {}, {}, {}, false, false, ""},
        ServerCase{"PULSE_SERVER naming one",
                   {{"PULSE_SERVER", "tcp:elsewhere"}},
                   {},
                   {},
                   {},
                   false,
                   true,
                   std::nullopt},
        ServerCase{"PULSE_SERVER naming none",
                   {{"PULSE_SERVER", ""}},
                   {},
                   {},
                   {},
                   false,
                   false,
                   std::nullopt},
        ServerCase{"the user's server",
                   {{"XDG_RUNTIME_DIR", "@/run"}},
                   {"@/run/pulse/native"},
                   {},
                   {},
                   false,
                   true,
                   std::nullopt},
        ServerCase{"a socket whose server has gone",
                   {{"XDG_RUNTIME_DIR", "@/run"}},
                   {},
                   {"@/run/pulse/native"},
                   {},
                   false,
                   false,
                   ""},
        ServerCase{"PULSE_RUNTIME_PATH before XDG_RUNTIME_DIR",
                   {{"PULSE_RUNTIME_PATH", "@/pulse"}, {"XDG_RUNTIME_DIR", "@/run"}},
                   {"@/pulse/native"},
                   {},
                   {},
                   false,
                   true,
                   std::nullopt},
        ServerCase{"no runtime directory, the home's link to the server",
                   {},
                   {"@/home/.config/pulse/c0ffee-runtime/native"},
                   {},
                   {},
                   false,
                   true,
                   std::nullopt},
        ServerCase{"the system-wide server alone",
                   {{"XDG_RUNTIME_DIR", "@/run"}},
                   {"@/system/native"},
                   {},
                   {},
                   false,
                   true,
                   "unix:@/system/native"},
        ServerCase{"the user's configuration naming one",
                   {},
                   {},
                   {},
                   {{"@/home/.config/pulse/client.conf", "default-server = tcp:elsewhere\n"}},
                   false,
                   true,
                   std::nullopt},
        ServerCase{"a drop-in of the system's configuration naming one",
                   {},
                   {},
                   {},
                   {{"@/etc/client.conf", "autospawn = no\n"},
                    {"@/etc/client.conf.d/50-remote.conf", "default-server=unix:/elsewhere\n"}},
                   false,
                   true,
                   std::nullopt},
        ServerCase{"a default-server commented out",
                   {},
                   {},
                   {},
                   {{"@/etc/client.conf", "; default-server = tcp:elsewhere\n"}},
                   false,
                   false,
                   ""},
        ServerCase{"PULSE_CLIENTCONFIG read instead of the others",
                   {{"PULSE_CLIENTCONFIG", "@/own.conf"}},
                   {},
                   {},
                   {{"@/own.conf", "autospawn = no\n"},
                    {"@/etc/client.conf", "default-server = tcp:elsewhere\n"}},
                   false,
                   false,
                   ""},
        ServerCase{"PipeWire's server",
                   {{"XDG_RUNTIME_DIR", "@/run"}},
                   {"@/run/pipewire-0"},
                   {},
                   {},
                   true,
                   false,
                   ""}),
    mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero
