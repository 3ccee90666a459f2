// Fixed-point printing, as every program of the kit does it: rounded to the
// nearest step with an exact half to the even neighbour, no exponent notation,
// and no minus sign on a value that prints as zero. The rounding itself, and
// whole and fractional parts, are the numeric toolbox's (astro/astro.hpp).
#pragma once

#include <string>

#include "astro/astro.hpp"

namespace common {

// The kit's one rounding rule, under the name the programs outside the
// astronomy call it by.
using astro::roundHalfEven;

// Fixed-point text with `decimals` decimals (0 for a whole number). A value
// that is not finite prints as zero.
std::string formatFixed(long double x, int decimals);

// The shortest of formatFixed's texts with at most `decimals` decimals that
// shows the same value: trailing zeros and a bare point dropped ("2.5", "6").
std::string formatShort(long double x, int decimals);

}  // namespace common
