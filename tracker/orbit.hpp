// Orbit propagation and look angles.
#pragma once

#include "astro/astro.hpp"
#include "tracker/types.hpp"

namespace tracker {

// Sine and cosine of x radians in one step. A report takes dozens of them, so on
// x86 they come straight from the coprocessor (fsincos, which reduces arguments
// with its own 66-bit pi, as the tracker's original floating point did); elsewhere,
// and for arguments beyond its range, from the C library.
struct SineCosine {
    long double sine;
    long double cosine;
};
SineCosine sineCosine(long double x);
inline SineCosine sineCosineDeg(long double deg) {
    return sineCosine(deg * astro::degToRad);
}

// x rounded to `decimals` decimal places, an exact half to the even neighbour: the
// same results as common::roundToDecimals, without saving and restoring the
// floating-point environment on every call.
long double roundHalfEvenTo(long double x, int decimals);

// Whole part (truncation toward zero) and the fractional part that keeps the sign,
// the same results as common::wholePart and common::fractionalPart, without
// switching the coprocessor's rounding control for each truncation.
long double wholePartOf(long double x);
inline long double fractionOf(long double x) {
    return x - wholePartOf(x);
}

// Eccentric anomaly E (radians) with M = E - e sin E, for 0 <= e < 1: Newton's
// method from E = M until a correction falls below 1e-10; should it fail to
// settle (eccentricities close to 1), a bracketing solver on M reduced into one
// orbit finds the same root to the same tolerance. M may be any number of orbits.
long double solveKepler(long double meanAnomalyRad, long double eccentricity);

// Where the satellite of `set` is at day number `dayNumberNow`, seen from
// `station`: fills the position fields of the Observation and its squintDeg.
// The sun fields stay 0 (they are the sun step's).
Observation computePosition(const ElementSet& set, const Station& station,
                            long double dayNumberNow);

}  // namespace tracker
