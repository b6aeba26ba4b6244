// Which sound servers can answer this process, found without writing anything.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mistero {

// The process's environment as getenv reads it: nullptr for a variable that is not set.
using Environment = std::function<const char*(const char*)>;

// Where the system keeps what the client libraries read besides the environment.
struct SoundServerPlaces {
    std::string systemPulseSocket = "/var/run/pulse/native";
    std::string systemPulseConfig = "/etc/pulse/client.conf";
    std::string machineId = "/etc/machine-id";
    std::string machineIdFallback = "/var/lib/dbus/machine-id";
};

struct SoundServers {
    bool pipeWire = false;  // PipeWire's own protocol
    bool pulse = false;     // PulseAudio's (PipeWire speaks it too, on PulseAudio's socket)
    // The PULSE_SERVER the process needs before any audio library loads, when it needs one.
    // PulseAudio's client library, looking for its server unguided, first makes its runtime
    // directory (with its parents, and a link from the home into /tmp when XDG_RUNTIME_DIR is
    // not set), and may start a server of its own; naming the server, or naming none (""), keeps
    // it from both. It is left alone whenever the user or the client configuration names one.
    std::optional<std::string> pulseServer;
};

// Looks where the client libraries would: PIPEWIRE_REMOTE, or PipeWire's socket in its runtime
// directory; PULSE_SERVER, a default-server of the client configuration, the user's socket (in
// PULSE_RUNTIME_PATH, XDG_RUNTIME_DIR or the home), the system-wide one. A socket counts only
// when it takes a connection: one left by a server that has gone does not.
SoundServers FindSoundServers(const Environment& environment, const SoundServerPlaces& places = {});

}  // namespace mistero
