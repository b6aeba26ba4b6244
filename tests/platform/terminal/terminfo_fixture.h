// Reading a terminal type's capabilities in tests, without a terminal.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/terminal_caps.h"

namespace mistero {

// The capabilities of a terminal type from the terminfo database.
inline TerminalCaps CapsOf(const std::string& term) {
    const int fd = open("/dev/null", O_WRONLY);
    Terminfo info = ReadTerminfo(term, fd);
    close(fd);
    EXPECT_EQ(info.error, "") << term;
    return info.caps;
}

}  // namespace mistero
