// The numeric toolbox below the tracker and the attitude transformer: the
// constants of their astronomy, sine and cosine, the arc functions, rounding
// and whole and fractional parts. Angles are in degrees between steps and in
// radians only inside sine, cosine and arctangent; all values are 80-bit
// extended reals.
#pragma once

namespace astro {

// Each constant once, with its unit and where it comes from.
// rad per degree; the program's own value (a hair short of pi/180), kept for identical output
inline constexpr long double degToRad = 0.0174532925199327L;
// rad; pi/2 to full extended precision, textbook
inline constexpr long double halfPi = 1.5707963267948966192L;
// deg; Greenwich mean sidereal angle at day number 0 (30 Dec 1899 0:00 UT), IAU 1982 (see below)
inline constexpr long double siderealOffsetDeg = 98.2138L;
// deg per day of sidereal rotation; the program's own value, kept for identical output
inline constexpr long double siderealRateDeg = 360.985647332099L;
// The offset is the IAU 1982 mean sidereal time (Aoki et al., Astron. Astrophys. 105, 359,
// 1982) on the day-number scale, fitted together with the rate above over 1980..2079: it
// stays within 0.0008 degrees of that formula there. The day-number scale counts 1900 as a
// leap year, so its day 0 lies on 30 December 1899, not on 31 December.

// exp(b * ln a), for a > 0.
long double power(long double a, long double b);

struct Polar {
    long double angleDeg;  // -180..180
    long double radius;
};

// The tracker's own two-argument arctangent: x = 0 gives 90 (y >= 0) or -90;
// a point on the negative x axis gives -180, never +180.
Polar rectToPolar(long double x, long double y);

// x brought into -1..1: rounding may carry a computed sine or cosine a hair
// past 1, where the arc helpers have no value.
long double clampUnit(long double x);

// arctan(x / (sqrt(1 - x*x) + 1e-18)), in radians; +-1 gives +-pi/2. The
// tracker's arcsine; the attitude transformer keeps its own two-argument form,
// which differs from this one in the last bits.
long double arcSin(long double x);
// pi/2 - arcSin(x), in radians.
long double arcCos(long double x);

// Sine and cosine of x radians in one step. On x86 they come from the
// coprocessor's fsincos, which reduces arguments with its own 66-bit pi, as
// the tracker's original floating point did; elsewhere, and for arguments of
// 4e18 and beyond that fsincos leaves unreduced, from the C library. Results
// differ from the C library's in the last bits, so the tracker uses only these.
struct SineCosine {
    long double sine;
    long double cosine;
};
SineCosine fsincos(long double x);
inline SineCosine fsincosDeg(long double deg) {
    return fsincos(deg * degToRad);
}

// Sine and cosine of an angle in degrees from the C library (sinl, cosl): the
// attitude transformer's, which must not change to fsincos.
long double libSinDeg(long double deg);
long double libCosDeg(long double deg);

// The kit's one rounding rule: the nearest whole number, an exact half to the
// even neighbour (rint in the default rounding mode, which the kit never
// changes; same results as nearbyint without saving the floating-point
// environment on every call).
long double roundHalfEven(long double x);
// 10 to the power `decimals` (0 or more), exactly for the few decimals used.
long double powerOfTen(int decimals);
// x rounded to `decimals` decimal places by the same rule.
long double roundHalfEvenTo(long double x, int decimals);

// Whole part (truncation toward zero, the sign of a zero result kept) and the
// fractional part x - wholePartOf(x), which keeps the sign of x.
long double wholePartOf(long double x);
inline long double fractionOf(long double x) {
    return x - wholePartOf(x);
}

}  // namespace astro
