#include "tracker/attitude.hpp"

#include <cmath>

#include "astro/astro.hpp"
#include "common/numbers.hpp"

namespace tracker {

namespace {

using astro::degToRad;

constexpr long double siderealOffsetDeg = 100.2907L;
constexpr long double siderealRateDeg = 360.985647332099L;
constexpr long double squintNotComputed = 361;

// Below this a sine or cosine in a divisor counts as zero: the quantity it
// would divide has no direction to give (an equatorial orbit, a pole).
constexpr long double vanishing = 1e-9L;

// Rounding may carry a cosine a hair past 1; the arc helpers need |x| <= 1.
long double unit(long double x) {
    if (x > 1) return 1;
    if (x < -1) return -1;
    return x;
}

long double sinDeg(long double x) { return std::sin(x * degToRad); }
long double cosDeg(long double x) { return std::cos(x * degToRad); }

}  // namespace

void deriveAttitude(long double alonDeg, long double alatDeg, ElementSet& set) {
    set.attitudeAa = 0;
    set.attitudeDa = 0;
    long double sinI = sinDeg(set.inclinationDeg);
    long double cosI = cosDeg(set.inclinationDeg);
    if (!(std::fabs(sinI) >= vanishing)) return;

    long double k = 450 - set.argPerigeeDeg - alonDeg;
    long double sinAlat = sinDeg(alatDeg);
    long double cosAlat = cosDeg(alatDeg);
    long double dec = astro::arcSin(unit(cosI * sinAlat + sinI * cosAlat * cosDeg(k)));
    long double w = astro::arcCos(unit((sinAlat - cosI * std::sin(dec)) / (sinI * std::cos(dec)))) / degToRad;
    if (sinDeg(k) < 0) w = 360 - w;
    long double aa = w + set.raanDeg - 90;
    long double da = dec / degToRad;
    if (!std::isfinite(aa) || !std::isfinite(da)) return;
    set.attitudeAa = aa;
    set.attitudeDa = da;
}

long double computeSquint(long double azimuthDeg, long double elevationDeg, const Station& station,
                          long double dayNumberNow, const ElementSet& set) {
    if (set.attitudeAa == 0 && set.attitudeDa == 0) return squintNotComputed;
    const long double lat = station.latitudeDeg;
    long double sinLat = sinDeg(lat);
    long double cosLat = cosDeg(lat);
    // At a pole the hour angle of the line of sight has no meaning.
    if (!(std::fabs(cosLat) >= vanishing)) return squintNotComputed;

    long double sinEl = sinDeg(elevationDeg);
    long double cosEl = cosDeg(elevationDeg);
    long double dec = astro::arcSin(unit(sinEl * sinLat + cosEl * cosLat * cosDeg(azimuthDeg)));
    long double cosDec = std::cos(dec);
    // Along the celestial axis every hour angle gives the same direction.
    long double hourAngle = 0;
    if (std::fabs(cosDec) >= vanishing) {
        hourAngle = astro::arcCos(unit((sinEl - sinLat * std::sin(dec)) / (cosLat * cosDec))) / degToRad;
    }
    if (azimuthDeg < 180) hourAngle = 360 - hourAngle;

    long double sidereal = siderealOffsetDeg + 360 +
                           (siderealRateDeg - 360) * common::wholePart(dayNumberNow) +
                           siderealRateDeg * common::fractionalPart(dayNumberNow) + station.longitudeDeg;
    long double ra = sidereal - hourAngle;

    long double squint = astro::arcCos(unit(sinDeg(set.attitudeDa) * std::sin(dec) +
                                            cosDeg(set.attitudeDa) * cosDec * cosDeg(set.attitudeAa - ra))) /
                         degToRad;
    long double rounded = common::roundHalfEven(squint);
    return std::isfinite(rounded) ? rounded : squintNotComputed;
}

}  // namespace tracker
