// Greenwich mean sidereal angle by the IAU 1982 expression (Aoki et al.,
// Astron. Astrophys. 105, 359, 1982), written out here on its own, as an
// outside reference for the kit's linear sidereal angle.
#pragma once

#include <cmath>

namespace testsupport {

// Julian date of day number 0 of the kit's day scale, 30 December 1899 0:00 UT.
inline constexpr long double julianDateOfDayNumberZero = 2415018.5L;

// Degrees, 0..360, at day number `dayNumber` (UT taken as UTC).
inline long double iau1982GreenwichDeg(long double dayNumber) {
    long double t = (julianDateOfDayNumberZero + dayNumber - 2451545.0L) / 36525;
    long double seconds = 67310.54841L + (876600.0L * 3600 + 8640184.812866L) * t +
                          0.093104L * t * t - 6.2e-6L * t * t * t;
    long double deg = std::fmod(seconds, 86400.0L) / 240;
    return deg < 0 ? deg + 360 : deg;
}

}  // namespace testsupport
