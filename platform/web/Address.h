// The address rules of the web service: which addresses may be fetched and which may be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace horde {

// Longest address the service fetches, and the longest it hands to the desktop opener.
inline constexpr size_t kMaxFetchAddress = 8192;
inline constexpr size_t kMaxOpenAddress = 2048;

// Whether plain http may be fetched at all. The game never does; a test that runs its servers
// on this machine switches LoopbackOnly on, and even then only loopback hosts are reached.
enum class PlainHttp : uint8_t { Refused, LoopbackOnly };

// Whether `url` may be fetched: an https address to any host, or, with PlainHttp::LoopbackOnly,
// an http address to a loopback host (127.0.0.0/8, localhost, [::1]). The address is read with
// libcurl's own parser, so the host checked is the host libcurl would contact (a user part such
// as http://127.0.0.1@example.com names example.com). Spaces, control characters, bytes over
// 0x7e and addresses over kMaxFetchAddress bytes are refused. Sets `why` (if given) on refusal.
bool fetchAllowed(std::string_view url, PlainHttp plain = PlainHttp::Refused,
                  std::string* why = nullptr);

// Whether a redirect from `from` (an address already fetched) to `to` may be followed: `to` must
// pass fetchAllowed(), and a hop from https down to plain http is refused whatever `plain` says,
// since it would drop the protection the first address asked for.
bool redirectAllowed(std::string_view from, std::string_view to, PlainHttp plain,
                     std::string* why = nullptr);

// Whether `url` may be given to the desktop opener: an http or https address with a host, at
// most kMaxOpenAddress bytes of printable ASCII without spaces. Everything else (javascript:,
// file:, mailto:, empty, relative) is refused.
bool openAllowed(std::string_view url, std::string* why = nullptr);

// Whether a host as libcurl reports it ("127.0.0.1", "localhost", "[::1]") is a loopback host.
bool loopbackHost(std::string_view host);

}  // namespace horde
