// The game's two ways of showing a number as text: the default float text and the pattern "0".
#pragma once

#include <string>

namespace horde {

// The shortest decimal text that reads back as the same float, in plain positional notation:
// 300 -> "300", 2.5 -> "2.5", 0.1f -> "0.1", 16777216 -> "16777216". A whole number has no
// decimal point. Magnitudes of 1e15 and above (and below 1e-5) use exponent notation ("1E+15",
// "1E-06") so that a runaway value never becomes a 39-digit label. Negative zero shows "0";
// NaN "NaN", the infinities "Infinity" and "-Infinity".
std::string floatText(float value);

// The pattern "0": rounded to the nearest whole number, halves away from zero (2.5 -> "3",
// -2.5 -> "-3"), never "-0" (-0.4 -> "0"). 39.6 -> "40", 12.7 -> "13", 600.4 -> "600".
// NaN and the infinities show as in floatText.
std::string patternZero(float value);

}  // namespace horde
