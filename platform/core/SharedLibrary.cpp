#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace horde {

namespace {

std::string loaderError() {
    const char* e = dlerror();
    return e ? e : "unknown reason";
}

}  // namespace

SharedLibrary SharedLibrary::open(const char* soname, std::string* why) {
    SharedLibrary lib;
    lib.soname_ = soname ? soname : "";
    dlerror();  // clears an earlier message
    // Local: the functions are reached through the tables that resolve them, never by name.
    lib.handle_ =
        lib.soname_.empty() ? nullptr : dlopen(lib.soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle_ && why) *why = "cannot load " + lib.soname_ + " (" + loaderError() + ")";
    return lib;
}

void* SharedLibrary::find(const char* name, std::string* why) const {
    if (!handle_) {
        if (why) *why = soname_ + " is not loaded";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address && why) *why = soname_ + " lacks " + name + " (" + loaderError() + ")";
    return address;
}

}  // namespace horde
