#define HORDE_SDL_TABLE_ITSELF  // the real names below, not the table's
#include "frontend/Sdl.h"

#include "platform/core/SharedLibrary.h"

namespace horde::frontend {

namespace {

SdlFunctions table;

}  // namespace

bool loadSdlFunctions(const char* soname, SdlFunctions& into, std::string* why) {
#ifdef HORDE_DIRECT_LINK
    (void)soname;
    (void)why;
#define HORDE_SDL_TAKE(name) into.name = &::SDL_##name;
    HORDE_SDL_FUNCTIONS(HORDE_SDL_TAKE)
#undef HORDE_SDL_TAKE
    return true;
#else
    SharedLibrary lib = SharedLibrary::open(soname, why);
    if (!lib) return false;
    SdlFunctions got;
#define HORDE_SDL_RESOLVE(name) \
    if (!lib.resolve("SDL_" #name, got.name, why)) return false;
    HORDE_SDL_FUNCTIONS(HORDE_SDL_RESOLVE)
#undef HORDE_SDL_RESOLVE
    into = got;
    return true;
#endif
}

bool loadSdl(std::string* why) {
    // The window layer runs on the main thread alone: no lock needed.
    static std::string failure;
    static const bool loaded = loadSdlFunctions(kSdlLibrary, table, &failure);
    if (!loaded && why) *why = failure;
    return loaded;
}

const SdlFunctions& sdl() { return table; }

}  // namespace horde::frontend
