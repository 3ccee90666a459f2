// The numeric toolbox below the tracker and the attitude transformer: the
// constants of their astronomy, sine and cosine, the arc functions, rounding,
// whole and fractional parts and the calendar: its month table and leap years.
//
// Conventions: all values are 80-bit extended reals. Angles are in degrees
// between steps and in radians only inside sine, cosine and arctangent; a
// function's name or its parameters' names say which it takes (`Deg`, `Rad`).
// Nothing here prints, allocates or keeps state.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace astro {

// Each constant once, with its unit and where it comes from.
// rad per degree; the program's own value (a hair short of pi/180), kept for identical output
inline constexpr long double degToRad = 0.0174532925199327L;
// rad; pi/2 as the program's own 20-digit literal, one unit in the last place below pi/2 in
// extended precision (so not pi / 2); kept for identical output
inline constexpr long double halfPi = 1.5707963267948966192L;
// rad; pi to full extended precision, textbook
inline constexpr long double pi = 3.14159265358979323846264338327950288L;
// s; the length of a day on the day-number scale, which counts no leap seconds
inline constexpr long double secondsPerDay = 86400;
// s; an hour of the clock, as a whole number for the clock's arithmetic
inline constexpr long secondsPerHour = 3600;
// arcseconds in a degree
inline constexpr long double arcsecondsPerDegree = 3600;
// deg; Greenwich mean sidereal angle at day number 0 (30 Dec 1899 0:00 UT), IAU 1982 (see below)
inline constexpr long double siderealOffsetDeg = 98.2138L;
// deg per day of sidereal rotation; the program's own value, kept for identical output
inline constexpr long double siderealRateDeg = 360.985647332099L;
// The offset is the IAU 1982 mean sidereal time (Aoki et al., Astron. Astrophys. 105, 359,
// 1982) on the day-number scale, fitted together with the rate above over 1980..2079: it
// stays within 0.0008 degrees of that formula there. The day-number scale counts 1900 as a
// leap year, so its day 0 lies on 30 December 1899, not on 31 December.

// days; the days before each month of a common year, indexed by month 1..12 (index 0
// unused); the Gregorian calendar
inline constexpr std::array<int, 13> cumulativeDays = {0,   0,   31,  59,  90,  120, 151,
                                                       181, 212, 243, 273, 304, 334};

// Given a calendar year; true for a leap year: every year divisible by 4 up to
// 2000, as the day-number scale counts (1900 included), and from 2001 on the
// Gregorian century rule (2100 is none), so that later clocks stay on the real
// calendar. Within 1901..2099 this is the Gregorian calendar.
bool isLeapYear(int year);
// Given a calendar year; returns its length in days, 365 or 366 by isLeapYear.
int daysInYear(int year);
// Given a calendar year and a month 1..12; returns the month's length in days, 28..31.
int daysInMonth(int year, int month);
// Given a calendar year, a month 1..12 and a day 1..daysInMonth of it; returns
// the day of the year, 1 for 1 January.
int dayOfYear(int year, int month, int day);

// Given an angle x in degrees; returns it less whole turns, in 0 <= r < 360 (the
// remainder of fmod, exact, plus 360 when negative; -0 stays -0, and a remainder
// so small that adding 360 rounds gives 360).
long double reduce360(long double x);

// Given a > 0 and any b; returns a to the power b as exp(b * ln a), the
// program's own form (not powl), kept for identical output. a < 0 gives nan.
long double power(long double a, long double b);

struct Polar {
    long double angleDeg;  // -180..180
    long double radius;    // the unit of x and y, 0 or more
};

// Given the rectangular coordinates x and y (any one unit); returns the
// radius sqrt(x*x + y*y) and the angle of (x, y) from the x axis in degrees,
// -180..180. The tracker's own two-argument arctangent: x = 0 gives 90
// (y >= 0) or -90; a point on the negative x axis gives -180, never +180.
Polar rectToPolar(long double x, long double y);

// Given any x; returns x brought into -1..1: rounding may carry a computed sine
// or cosine a hair past 1, where the arc helpers have no value. nan stays nan.
long double clampUnit(long double x);

// Given x in -1..1; returns arcsin x in radians, -pi/2..pi/2, as
// arctan(x / (sqrt(1 - x*x) + 1e-18)); +-1 gives +-pi/2. The 1e-18 is the
// program's own guard against dividing by zero, kept for identical output.
// The tracker's arcsine; the attitude transformer keeps its own two-argument
// form, which differs from this one in the last bits.
long double arcSin(long double x);
// Given x in -1..1; returns arccos x in radians, 0..pi, as pi/2 - arcSin(x).
long double arcCos(long double x);

// Given an angle x in radians; returns its sine and cosine, taken in one step.
// On x86 they come from the coprocessor's fsincos, which reduces arguments with
// its own 66-bit pi, as the tracker's original floating point did; elsewhere,
// and for arguments of 4e18 and beyond that fsincos leaves unreduced, from the
// C library. Results differ from the C library's in the last bits, so the
// tracker uses only these.
struct SineCosine {
    long double sine;
    long double cosine;
};
SineCosine fsincos(long double x);
// The same for an angle in degrees (multiplied by degToRad first).
inline SineCosine fsincosDeg(long double deg) {
    return fsincos(deg * degToRad);
}

// Given an angle in degrees; returns its sine or cosine from the C library
// (sinl, cosl): the attitude transformer's, which must not change to fsincos.
long double libSinDeg(long double deg);
long double libCosDeg(long double deg);

// Given any x; returns the nearest whole number, an exact half to the even
// neighbour: the kit's one rounding rule (rint in the default rounding mode,
// which the kit never changes; same results as nearbyint without saving the
// floating-point environment on every call). nan and inf pass unchanged.
long double roundHalfEven(long double x);
// Given `decimals` of 0 or more; returns 10 to that power, exact for the few
// decimals used.
long double powerOfTen(int decimals);
// Given any x and `decimals` of 0 or more; returns x rounded to that many
// decimal places by the same rule (in x's unit).
long double roundHalfEvenTo(long double x, int decimals);

// Given any x; returns its whole part, truncated toward zero with the sign of a
// zero result kept (-0.7 gives -0). nan and inf pass unchanged.
long double wholePartOf(long double x);
// Given a finite x; returns its fractional part x - wholePartOf(x), which keeps
// the sign of x (-1.25 gives -0.25).
inline long double fractionOf(long double x) {
    return x - wholePartOf(x);
}

// Given the mean anomaly M (radians, any number of orbits) and the eccentricity
// e (0 <= e < 1); returns the eccentric anomaly E (radians) with M = E - e sin E.
// Newton's method from E = M until a correction falls below 1e-10; should it
// fail to settle (eccentricities close to 1), a bracketing solver on M reduced
// into one orbit finds the same root to the same tolerance.
long double solveKepler(long double meanAnomalyRad, long double eccentricity);

// Given any x; returns it truncated toward zero to a signed 32-bit whole
// number, held at INT32_MIN or INT32_MAX beyond them; nan and inf give 0.
inline std::int32_t toInt32(long double x) {
    if (!std::isfinite(x))
        return 0;
    if (x >= 2147483647.0L)
        return INT32_MAX;
    if (x <= -2147483648.0L)
        return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

// Given any x and a finite fallback; returns x when it is finite, else the
// fallback: nothing that would print as nan or inf goes on.
inline long double finiteOr(long double x, long double fallback) {
    return std::isfinite(x) ? x : fallback;
}

}  // namespace astro
