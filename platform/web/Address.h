// The address rules of the web service: which addresses may be fetched and which may be opened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace horde {

// Longest address the service fetches, and the longest it hands to the desktop opener.
inline constexpr size_t kMaxFetchAddress = 8192;
inline constexpr size_t kMaxOpenAddress = 2048;

// Whether `url` may be fetched: an https address to any host, or an http address to a loopback
// host (127.0.0.0/8, localhost, [::1]; for tests and local tools). The address is read with
// libcurl's own parser, so the host checked is the host libcurl would contact (a user part such
// as http://127.0.0.1@example.com names example.com). Spaces, control characters, bytes over
// 0x7e and addresses over kMaxFetchAddress bytes are refused. Sets `why` (if given) on refusal.
bool fetchAllowed(std::string_view url, std::string* why = nullptr);

// Whether `url` may be given to the desktop opener: an http or https address with a host, at
// most kMaxOpenAddress bytes of printable ASCII without spaces. Everything else (javascript:,
// file:, mailto:, empty, relative) is refused.
bool openAllowed(std::string_view url, std::string* why = nullptr);

// Whether a host as libcurl reports it ("127.0.0.1", "localhost", "[::1]") is a loopback host.
bool loopbackHost(std::string_view host);

}  // namespace horde
