/*
 * Fills a table of libcurl function pointers, from the linked library or by name from a shared
 * one. The process-wide table is loaded once, and a failure is remembered rather than retried.
 */
#include "platform/web/internal/Curl.h"

#include <mutex>

#include "platform/core/SharedLibrary.h"

namespace horde::web_internal {

bool loadCurlFunctions(const char* soname, CurlFunctions& into, std::string* why) {
#ifdef HORDE_DIRECT_LINK
    (void)soname;
    (void)why;
#define HORDE_CURL_TAKE(name) into.name = &::curl_##name;
    HORDE_CURL_FUNCTIONS(HORDE_CURL_TAKE)
#undef HORDE_CURL_TAKE
    return true;
#else
    SharedLibrary lib = SharedLibrary::open(soname, why);
    if (!lib) return false;
    // Resolved into a local first, so a name missing halfway leaves the caller's table as it was.
    CurlFunctions got;
#define HORDE_CURL_RESOLVE(name) \
    if (!lib.resolve("curl_" #name, got.name, why)) return false;
    HORDE_CURL_FUNCTIONS(HORDE_CURL_RESOLVE)
#undef HORDE_CURL_RESOLVE
    into = got;
    return true;
#endif
}

const CurlFunctions* curlFunctions(std::string* why) {
    static std::once_flag once;
    static CurlFunctions table;
    static bool loaded = false;
    static std::string failure;
    std::call_once(once, [] {
        loaded = loadCurlFunctions(kCurlLibrary, table, &failure);
        // If global_init fails, the table is already filled, but clearing loaded keeps callers
        // from getting it.
        if (loaded && table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            loaded = false;
            failure = "libcurl did not start";
        }
    });
    if (!loaded && why) *why = failure;
    return loaded ? &table : nullptr;
}

}  // namespace horde::web_internal
