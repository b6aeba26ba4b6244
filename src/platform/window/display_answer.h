// Whether a display server answers at all, asked before SDL's video starts: a server that
// takes the connection and then says nothing would hold SDL's start in a wait with no end.
#pragma once

#include <string_view>

#include "console/platform.h"

namespace mistero {

enum class DisplayAnswer {
    Answers,  // it replied (or closed the connection): SDL can ask it the rest
    Silent,   // it took the connection, or never completed it, and said nothing by the bound
    Unknown,  // no server to ask (no socket, refused, a name not understood): SDL will say
};

// How long a display server may take to answer its first request.
inline constexpr Millis DisplayAnswerBound = 3000;

// The X server that a value of DISPLAY names ("[protocol/][host]:number[.screen]", or a
// socket's path), asked through the setup request that opens every X connection.
DisplayAnswer AskXServer(std::string_view display, Millis bound = DisplayAnswerBound);

// The Wayland compositor that a value of WAYLAND_DISPLAY names (a socket's name in the
// runtime folder, or its path; empty for "wayland-0"), asked for a round trip.
DisplayAnswer AskWaylandCompositor(std::string_view display, std::string_view runtimeFolder,
                                   Millis bound = DisplayAnswerBound);

}  // namespace mistero
