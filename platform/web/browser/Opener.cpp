// The browser build's opener: an allowed http(s) address opens in a new tab of the browser.
#include <emscripten.h>

#include "platform/core/Log.h"
#include "platform/web/Address.h"
#include "platform/web/Web.h"

namespace horde {

bool Web::openAddress(std::string_view url) {
    std::string why;
    if (!openAllowed(url, &why)) {
        logError("web: not opening the address: " + why);
        return false;
    }
    std::string address(url);
    // The address goes in as a string argument, never as script text.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, address.c_str());
    return true;
}

size_t Web::openersRunning() { return 0; }

}  // namespace horde
