// Plain messages to the user on stderr, prefixed with the program's name.
#pragma once

#include <string_view>

namespace horde {

void logError(std::string_view message);
void logInfo(std::string_view message);

}  // namespace horde
