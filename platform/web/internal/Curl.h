// The libcurl functions the web service uses, resolved when the first request goes out (or, in
// a build that links libcurl, taken from the linked library). Until then, and for good when the
// library is missing, the command runs without it and the online extras idle.
#pragma once

#include <curl/curl.h>

#include <string>

// Every libcurl function the web service calls, without its "curl_" prefix.
// clang-format off
#define HORDE_CURL_FUNCTIONS(X) \
    X(global_init) \
    X(easy_init) \
    X(easy_cleanup) \
    X(easy_reset) \
    X(easy_setopt) \
    X(easy_getinfo) \
    X(easy_strerror) \
    X(free) \
    X(multi_init) \
    X(multi_cleanup) \
    X(multi_add_handle) \
    X(multi_remove_handle) \
    X(multi_perform) \
    X(multi_poll) \
    X(multi_info_read) \
    X(multi_wakeup) \
    X(url) \
    X(url_cleanup) \
    X(url_set) \
    X(url_get)
// clang-format on

namespace horde::web_internal {

struct CurlFunctions {
#define HORDE_CURL_SLOT(name) decltype(&::curl_##name) name = nullptr;
    HORDE_CURL_FUNCTIONS(HORDE_CURL_SLOT)
#undef HORDE_CURL_SLOT
};

// The soname loaded at run time.
inline constexpr const char* kCurlLibrary = "libcurl.so.4";

// Resolves the table from the named library: false, with `why`, when the library or one of
// its functions is missing (the table is then left empty).
bool loadCurlFunctions(const char* soname, CurlFunctions& into, std::string* why);

// The process's table: loaded (and curl_global_init called) on the first call, from any
// thread; null when libcurl cannot be loaded, with `why` saying so on every call.
const CurlFunctions* curlFunctions(std::string* why = nullptr);

}  // namespace horde::web_internal
