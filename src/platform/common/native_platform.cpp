// The native platforms' shared calls.
#include "platform/common/native_platform.h"

#include "platform/common/system_clock.h"

namespace mistero {

std::int64_t NativePlatform::LocalDateTime() {
    return mistero::LocalDateTime();
}

}  // namespace mistero
