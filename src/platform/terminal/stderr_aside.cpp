// Standard error redirected to the null device, and back.
#include "platform/terminal/stderr_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mistero {

// Set keeps a close-on-exec duplicate of standard error in saved_ and points the real descriptor
// at /dev/null; the destructor copies the duplicate back, or does nothing when saved_ is still -1
// after a failure.
bool StderrAside::Set() {
    if (saved_ >= 0) return true;
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0) return false;
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) {
        close(saved);
        return false;
    }
    const int moved = dup2(null, STDERR_FILENO);
    close(null);
    if (moved < 0) {
        close(saved);
        return false;
    }
    saved_ = saved;
    return true;
}

StderrAside::~StderrAside() {
    if (saved_ < 0) return;
    while (dup2(saved_, STDERR_FILENO) < 0 && errno == EINTR) {
    }
    close(saved_);
}

}  // namespace mistero
