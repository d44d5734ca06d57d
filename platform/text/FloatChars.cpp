// Floating-point text conversions: the standard library's, or the C library's where it has none.
#include "platform/text/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace horde {

#if !(defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000)

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    return std::to_chars(first, last, value, format, precision);
}

#else

// The float_chars_c definitions stand further down, so these forwarders rely on the declarations
// in the header.
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return float_chars_c::fromChars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return float_chars_c::fromChars(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format) {
    return float_chars_c::toChars(first, last, value, format);
}
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    return float_chars_c::toChars(first, last, value, format, precision);
}

#endif

namespace float_chars_c {

namespace {

// Screens out the openings strtod accepts but from_chars refuses, then converts a copy of the
// range. On failure value stays untouched; on success ptr points just past the number, so trailing
// text is left for the caller.
template <class F>
std::from_chars_result parse(const char* first, const char* last, F& value) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // from_chars takes no space, no '+' and no hexadecimal form where strtod would.
    if (p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r'))
        return {first, std::errc::invalid_argument};
    // strtod needs a terminating NUL and knows no end pointer; the copy supplies both limits.
    std::string text(first, last);
    // hex is the index just after a leading zero. "-0x1F" gives hex = 2 and is cut to "-0", so
    // parsing stops before the x.
    size_t hex = static_cast<size_t>(p - first) + 1;
    if (text.size() > hex && text[hex - 1] == '0' && (text[hex] == 'x' || text[hex] == 'X'))
        text.resize(hex);
    char* end = nullptr;
    // The C functions set errno on a range error but never clear it, so a stale ERANGE would be
    // misread below.
    errno = 0;
    // Floats go through strtof because rounding to double first and then to float can give a
    // different last bit.
    F v = sizeof(F) == sizeof(float) ? static_cast<F>(std::strtof(text.c_str(), &end))
                                     : static_cast<F>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

// Writes all of s or nothing, and adds no terminating NUL: the text ends at the returned ptr.
std::to_chars_result put(char* first, char* last, const std::string& s) {
    if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return parse(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return parse(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format) {
    // NaN equals nothing, itself included, so the read-back test below could not succeed for it;
    // its sign needs signbit for the same reason.
    if (!std::isfinite(value)) {
        if (std::isnan(value)) return put(first, last, std::signbit(value) ? "-nan" : "nan");
        return put(first, last, value < 0 ? "-inf" : "inf");
    }
    // The fewest significant digits that read back as the same float (correctly rounded, so the
    // nearest of the candidates of that length).
    char buf[64];
    // Nine significant digits identify any float, so buf holds a faithful text even when the last
    // pass ends the loop. The precision of %e counts digits after the point, hence digits - 1.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    std::string s(buf);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    // Splits the text into digits and power of ten: 12.5 arrives as "1.25e+01" and leaves d =
    // "125", exponent = 1.
    size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string mantissa = s.substr(0, e);
    std::string d;  // the significant digits
    for (char c : mantissa)
        if (c != '.') d += c;
    while (d.size() > 1 && d.back() == '0') d.pop_back();
    std::string out = negative ? "-" : "";
    if (format == std::chars_format::scientific) {
        out += d.substr(0, 1);
        if (d.size() > 1) out += "." + d.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return put(first, last, out + ex);
    }
    // The sign is already in out, so negative zero gives "-0".
    if (value == 0) return put(first, last, out + "0");
    const int n = static_cast<int>(d.size());
    // With n digits, the first worth 10^exponent, nothing falls after the point once exponent
    // reaches n - 1: 300 has d = "3", n = 1, exponent = 2.
    if (exponent >= n - 1) {
        // A whole number: of the texts of the same length, the standard takes the one nearest
        // the value, which is its exact decimal (123456792, not 123456790).
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        // buf carries its own minus sign from printf, so out is not used here.
        return put(first, last, buf);
    }
    // 12.5 takes exponent + 1 = 2 digits before the point. Below one, 0.05 has exponent -2 and
    // gets one zero between the point and its 5.
    if (exponent >= 0)
        out += d.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               d.substr(static_cast<size_t>(exponent + 1));
    else
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + d;
    return put(first, last, out);
}

std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format,
                             int precision) {
    // The largest doubles have 309 digits before the point in fixed form, which is why this buffer
    // is far bigger than the float one.
    char buf[512];
    std::snprintf(buf, sizeof buf, format == std::chars_format::scientific ? "%.*e" : "%.*f",
                  precision, value);
    return put(first, last, buf);
}

}  // namespace float_chars_c

}  // namespace horde
