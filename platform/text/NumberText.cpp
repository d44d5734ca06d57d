// Number texts on to_chars, which gives the shortest round-trip digits without locale.
#include "platform/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "platform/text/FloatChars.h"

namespace horde {

namespace {

std::string nonFinite(float v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// "1e+15" from to_chars becomes "1E+15"; a one-digit exponent gets a leading zero ("1E-06").
std::string exponentForm(float v) {
    char buf[64];
    auto r = toChars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    auto e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e);
    char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    if (digits.size() < 2) digits.insert(0, "0");
    return mantissa + "E" + sign + digits;
}

}  // namespace

std::string floatText(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (value == 0) return "0";
    float mag = std::fabs(value);
    if (mag >= 1e15f || mag < 1e-5f) return exponentForm(value);
    char buf[64];
    auto r = toChars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string patternZero(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    double rounded = std::round(static_cast<double>(value));  // halves away from zero
    if (rounded == 0) return "0";
    char buf[64];
    auto r = toChars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 0);
    return std::string(buf, r.ptr);
}

}  // namespace horde
