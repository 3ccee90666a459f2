// Rounding and fixed-point printing, as every program of the kit does them:
// nearest value with an exact half to the even neighbour, whole part by
// truncation toward zero, fractional part keeping the sign, no exponent
// notation, and no minus sign on a value that prints as zero.
#pragma once

#include <string>

namespace common {

// Nearest whole number, an exact half to the even one (default rounding mode).
long double roundHalfEven(long double x);
// Rounded to `decimals` decimal places the same way.
long double roundToDecimals(long double x, int decimals);
long double wholePart(long double x);
long double fractionalPart(long double x);

// Fixed-point text with `decimals` decimals (0 for a whole number). A value
// that is not finite prints as zero.
std::string formatFixed(long double x, int decimals);

}  // namespace common
