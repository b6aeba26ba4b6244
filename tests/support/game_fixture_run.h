// Template part of the game fixture.
#pragma once

#include <optional>

#include "console/program_exit.h"
#include "support/scripted_platform.h"

namespace mistero::testing {

// Turns the way an action ends into a result: an exit gives its status, a script run dry or a
// plain return gives nothing, and other exceptions pass through.
template <typename F>
std::optional<int> RunUntilEnd(F&& action) {
    try {
        action();
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const ScriptExhausted&) {
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace mistero::testing
