// Finding the sound servers where their client libraries would look, reading only.
#include "platform/audio/sound_servers.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace mistero {
namespace {

// Decides which sound servers are worth trying, from environment variables, configuration files
// and non-blocking connects to Unix sockets. FindSoundServers settles PipeWire first, then
// PulseAudio, where the earliest source that gives an answer wins: PULSE_SERVER, a client
// configuration naming a server, the user's own socket, then the system-wide one. The small
// helpers turn missing variables and unreadable files into empty results, so a failed lookup moves
// the search on instead of ending it.
std::string_view Trim(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Keeps unset (nullopt) apart from set but empty (an empty string); several callers treat the two
// differently.
std::optional<std::string> Variable(const Environment& environment, const char* name) {
    const char* value = environment(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// HOME wins whenever it is set, even if empty; the password database is asked only when it is
// unset.
std::string Home(const Environment& environment) {
    if (std::optional<std::string> home = Variable(environment, "HOME")) return *home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return std::string(Trim(line));
}

// True when a server listens on the socket. A server whose queue is full is there all the same.
bool Answers(const std::string& path) {
    sockaddr_un address{};
    // The path must be shorter than sun_path, not just equal to it: the copy below writes no
    // terminator and relies on a zero byte left from the zeroed address.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    // Evaluated before close, which may change errno. EAGAIN is the full queue of a listening
    // server, while a missing socket file or a refused connection gives false.
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ||
        errno == EAGAIN || errno == EINPROGRESS;
    close(fd);
    return answers;
}

// A file of PulseAudio's client configuration, and the drop-ins of its ".d" folder.
bool NamesServer(const std::string& file) {
    std::vector<std::string> files{file};
    std::error_code error;
    // With the error code, a missing ".d" folder yields an empty range rather than an exception,
    // leaving just the main file to read.
    for (const auto& entry : std::filesystem::directory_iterator(file + ".d", error)) {
        if (entry.path().extension() == ".conf") files.push_back(entry.path().string());
    }
    for (const std::string& name : files) {
        std::ifstream in(name);
        for (std::string line; std::getline(in, line);) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            const std::string_view key = Trim(std::string_view(line).substr(0, equals));
            // The key must match exactly after trimming: "default-server = unix:/a" counts, while
            // "; default-server = unix:/a" has the key "; default-server" and is passed over, as
            // is an empty value.
            if (key == "default-server" && !Trim(std::string_view(line).substr(equals + 1)).empty())
                return true;
        }
    }
    return false;
}

// Every client configuration the library might read: naming a server in any of them is
// reason enough to leave it to find its server itself.
bool ConfigurationNamesServer(const Environment& environment, const SoundServerPlaces& places,
                              const std::string& home) {
    if (std::optional<std::string> file = Variable(environment, "PULSE_CLIENTCONFIG")) {
        // This variable replaces the whole list below: the other places are not read, even if its
        // file names no server.
        return NamesServer(*file);
    }
    std::vector<std::string> files;
    if (std::optional<std::string> path = Variable(environment, "PULSE_CONFIG_PATH")) {
        files.push_back(*path + "/client.conf");
    }
    files.push_back(home + "/.pulse/client.conf");
    if (std::optional<std::string> config = Variable(environment, "XDG_CONFIG_HOME")) {
        files.push_back(*config + "/pulse/client.conf");
    }
    files.push_back(home + "/.config/pulse/client.conf");
    files.push_back(places.systemPulseConfig);
    for (const std::string& file : files) {
        if (NamesServer(file)) return true;
    }
    return false;
}

// The user's own server's socket: in PULSE_RUNTIME_PATH, in XDG_RUNTIME_DIR, or, without either,
// behind the link to /tmp that a server started without them keeps in the home.
std::string UserPulseSocket(const Environment& environment, const SoundServerPlaces& places,
                            const std::string& home) {
    if (std::optional<std::string> path = Variable(environment, "PULSE_RUNTIME_PATH")) {
        return *path + "/native";
    }
    if (std::optional<std::string> runtime = Variable(environment, "XDG_RUNTIME_DIR")) {
        return *runtime + "/pulse/native";
    }
    std::string pulseHome = home + "/.pulse";
    std::error_code error;
    // An existing ~/.pulse takes precedence; the XDG location is used only without it, and an
    // empty XDG_CONFIG_HOME counts as unset here.
    if (!std::filesystem::exists(pulseHome, error)) {
        const std::optional<std::string> config = Variable(environment, "XDG_CONFIG_HOME");
        pulseHome = config && !config->empty() ? *config + "/pulse" : home + "/.config/pulse";
    }
    std::string machine = FirstLine(places.machineId);
    if (machine.empty()) machine = FirstLine(places.machineIdFallback);
    // Without a machine id the link's name can't be built; the empty path makes Answers return
    // false. With home /home/u and id abc, the result is /home/u/.config/pulse/abc-runtime/native.
    if (machine.empty()) return "";
    return pulseHome + "/" + machine + "-runtime/native";
}

bool PipeWireAnswers(const Environment& environment) {
    const std::optional<std::string> remote = Variable(environment, "PIPEWIRE_REMOTE");
    // A remote named by the user is taken at its word, with no connection tried.
    if (remote && !remote->empty()) return true;
    for (const char* name : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "USERPROFILE"}) {
        if (std::optional<std::string> dir = Variable(environment, name)) {
            // The first variable that is set decides alone: if its socket doesn't answer, the
            // later ones are not tried.
            return Answers(*dir + "/pipewire-0");
        }
    }
    return false;
}

}  // namespace

SoundServers FindSoundServers(const Environment& environment, const SoundServerPlaces& places) {
    SoundServers servers;
    servers.pipeWire = PipeWireAnswers(environment);
    if (std::optional<std::string> named = Variable(environment, "PULSE_SERVER")) {
        servers.pulse = !named->empty();
        // Leaves pulseServer unset, so that SdlAudioDevice's constructor does not overwrite the
        // user's PULSE_SERVER.
        return servers;
    }
    const std::string home = Home(environment);
    if (ConfigurationNamesServer(environment, places, home) ||
        Answers(UserPulseSocket(environment, places, home))) {
        // No address is handed on: the library finds this server by the same configuration or
        // socket.
        servers.pulse = true;
    } else if (Answers(places.systemPulseSocket)) {
        servers.pulse = true;
        servers.pulseServer = "unix:" + places.systemPulseSocket;
    } else {
        servers.pulseServer = "";
    }
    return servers;
}

}  // namespace mistero
