// Locale-free conversions between floating-point numbers and text, as std::from_chars and
// std::to_chars give them. Emscripten 3.1.6's libc++ (13) lacks the floating-point overloads;
// there the same results come from the C library (shortest round-trip digits by trying each
// precision in turn). Elsewhere these call the standard library.
#pragma once

#include <charconv>

namespace horde {

// As std::from_chars with the general format: an optional '-', no leading space or '+'.
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);

// As std::to_chars(first, last, value, format): the shortest text that reads back as `value`.
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format);
// As std::to_chars(first, last, value, format, precision).
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format,
                             int precision);

// The C library's versions, which the functions above use where the standard library has no
// floating-point overloads; built everywhere, so that tests hold them to the standard's results.
namespace float_chars_c {
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
}  // namespace float_chars_c

}  // namespace horde
