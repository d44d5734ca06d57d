// Plain messages to the user on stderr.
#include "platform/core/Log.h"

#include <cstdio>

namespace horde {

void logError(std::string_view message) {
    std::fprintf(stderr, "horde: %.*s\n", static_cast<int>(message.size()), message.data());
}

void logInfo(std::string_view message) {
    std::fprintf(stderr, "horde: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace horde
