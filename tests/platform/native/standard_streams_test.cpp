// The standard streams secured in a child started without them: each closed one is /dev/null
// and a descriptor opened after can never take its number; SIGPIPE no longer ends it.
#include "platform/native/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace mistero {
namespace {

// The status a child ends with after closing the descriptors in the mask (1 << fd) and
// securing its streams: 0 when all is as it must be, else the number of the first fault.
int ChildStatus(int closed) {
    const pid_t child = fork();
    if (child == 0) {
        for (int fd = 0; fd <= 2; ++fd) {
            if ((closed & (1 << fd)) != 0) close(fd);
        }
        if (!SecureStandardStreams()) _exit(10);
        struct stat null {};
        if (stat("/dev/null", &null) != 0) _exit(11);
        for (int fd = 0; fd <= 2; ++fd) {
            struct stat s {};
            if (fstat(fd, &s) != 0) _exit(20 + fd);
            if ((closed & (1 << fd)) != 0 && s.st_rdev != null.st_rdev) _exit(30 + fd);
        }
        int ends[2];
        if (pipe(ends) != 0 || ends[0] <= 2 || ends[1] <= 2) _exit(40);
        close(ends[0]);
        if (write(ends[1], "x", 1) != -1) _exit(41);  // the reader is gone: an error, no end
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(StandardStreamsTest, ClosedStreamsBecomeDevNull) {
    for (int closed = 0; closed < 8; ++closed) {
        EXPECT_EQ(ChildStatus(closed), 0) << "closed mask " << closed;
    }
}

}  // namespace
}  // namespace mistero
