// Numeric helpers of the tracker's astronomy, shared with the attitude
// transformer. Angles are in degrees between steps; radians only inside
// sine, cosine and arctangent.
#pragma once

namespace astro {

inline constexpr long double degToRad = 0.0174532925199327L;
inline constexpr long double halfPi = 1.5707963267948966192L;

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

// arctan(x / (sqrt(1 - x*x) + 1e-18)), in radians; +-1 gives +-pi/2.
long double arcSin(long double x);
// pi/2 - arcSin(x), in radians.
long double arcCos(long double x);

}  // namespace astro
