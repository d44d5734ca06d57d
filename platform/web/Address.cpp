// The address rules of the web service, on libcurl's URL parser (the browser's in the browser
// build: the parser of the fetch that would contact the host).
#include "platform/web/Address.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <memory>

#ifndef __EMSCRIPTEN__
#include "platform/web/internal/Curl.h"
#endif

namespace horde {

namespace {

struct UrlParts {
    std::string scheme;  // lower case, as libcurl normalises it
    std::string host;    // IPv6 in brackets, IPv4 in dotted decimal
};

bool refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// Printable ASCII without spaces: what a well-formed (percent-encoded) address is made of.
bool plainAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

bool parse(std::string_view url, size_t maxLength, UrlParts& out, std::string* why) {
    if (url.empty()) return refuse(why, "empty address");
    if (url.size() > maxLength)
        return refuse(why, "address longer than " + std::to_string(maxLength) + " bytes");
    if (!plainAscii(url)) return refuse(why, "address with a space, control or non-ASCII byte");
    std::string text(url);
#ifdef __EMSCRIPTEN__
    // "scheme\nhost" from the page's URL parser; 0 when it cannot read the address.
    std::string parts(text.size() + 16, '\0');
    int n = EM_ASM_INT(
        {
            try {
                const u = new URL(UTF8ToString($0));
                const s = u.protocol.slice(0, -1) + "\n" + u.hostname;
                return stringToUTF8(s, $1, $2);
            } catch (e) {
                return -1;
            }
        },
        text.c_str(), parts.data(), static_cast<int>(parts.size()));
    if (n < 0) return refuse(why, "not a web address");
    parts.resize(static_cast<size_t>(n));
    size_t cut = parts.find('\n');
    if (cut == std::string::npos || cut == 0) return refuse(why, "address without a scheme");
    out.scheme = parts.substr(0, cut);
    if (out.scheme != "http" && out.scheme != "https")
        return refuse(why, "scheme " + out.scheme + " is not a web address");
    out.host = parts.substr(cut + 1);
    if (out.host.empty()) return refuse(why, "address without a host");
    return true;
#else
    std::string missing;
    const web_internal::CurlFunctions* curl = web_internal::curlFunctions(&missing);
    if (!curl) return refuse(why, "no network library to read addresses with: " + missing);
    std::unique_ptr<CURLU, decltype(curl->url_cleanup)> u(curl->url(), curl->url_cleanup);
    if (!u) return refuse(why, "out of memory");
    // No flags: a scheme is required and only schemes this libcurl knows are accepted.
    if (curl->url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return refuse(why, "not a web address");
    char* part = nullptr;
    if (curl->url_get(u.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK)
        return refuse(why, "address without a scheme");
    out.scheme = part;
    curl->free(part);
    part = nullptr;
    if (out.scheme != "http" && out.scheme != "https")
        return refuse(why, "scheme " + out.scheme + " is not a web address");
    if (curl->url_get(u.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK || !part || !*part) {
        curl->free(part);
        return refuse(why, "address without a host");
    }
    out.host = part;
    curl->free(part);
    return true;
#endif
}

// Exactly four decimal parts of at most three digits, each 0..255; sets the first one.
bool dottedQuad(std::string_view s, int& first) {
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        int value = 0, digits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 4) {
            value = value * 10 + (s[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (parts < 4) {
            if (i >= s.size() || s[i] != '.') return false;
            ++i;
        }
    }
    return i == s.size();
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool loopbackHost(std::string_view host) {
    if (equalsNoCase(host, "localhost") || host == "[::1]") return true;
    int first = -1;
    return dottedQuad(host, first) && first == 127;
}

bool fetchAllowed(std::string_view url, PlainHttp plain, std::string* why) {
    UrlParts p;
    if (!parse(url, kMaxFetchAddress, p, why)) return false;
    if (p.scheme == "https") return true;
    if (plain == PlainHttp::Refused)
        return refuse(why, "plain http is not fetched: only https addresses are");
    if (loopbackHost(p.host)) return true;
    return refuse(why, "plain http is fetched only from this machine (host " + p.host + ")");
}

bool redirectAllowed(std::string_view from, std::string_view to, PlainHttp plain,
                     std::string* why) {
    UrlParts before, after;
    if (!parse(from, kMaxFetchAddress, before, why) || !parse(to, kMaxFetchAddress, after, why))
        return false;
    if (before.scheme == "https" && after.scheme != "https")
        return refuse(why, "a redirect from https to plain http is not followed");
    return fetchAllowed(to, plain, why);
}

bool openAllowed(std::string_view url, std::string* why) {
    UrlParts p;
    if (!parse(url, kMaxOpenAddress, p, why)) return false;
    // The opener sees the text as given, so the text itself must start with the scheme and
    // its two slashes (libcurl also accepts forms such as "https:/host" that others read apart).
    bool literal = (url.size() > 7 && equalsNoCase(url.substr(0, 7), "http://")) ||
                   (url.size() > 8 && equalsNoCase(url.substr(0, 8), "https://"));
    if (literal) return true;
    return refuse(why, "address not of the form http(s)://host");
}

}  // namespace horde
