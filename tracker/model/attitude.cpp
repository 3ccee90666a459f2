/*
 * Turns a spin axis given in the orbit's frame into equatorial angles, and measures the angle
 * between such an axis and the line of sight from the station. Both functions first find a
 * declination from its sine, then an angle around the pole from an arc cosine, and pick the
 * correct half circle separately. Cosines and sines are clamped before the inverse functions,
 * since rounding can push them just past 1. Where a direction is undefined the result is none.
 */
#include "tracker/model/attitude.hpp"

#include <cmath>

#include "astro/astro.hpp"

namespace tracker {

namespace {

using astro::degToRad;
using astro::siderealOffsetDeg;
using astro::siderealRateDeg;

// 1; the least sine or cosine a divisor may be; the program's own guard: below it the quantity
// it would divide has no direction to give (an equatorial orbit, a pole)
constexpr long double vanishing = 1e-9L;

}  // namespace

// With inclination 60, node 100, perigee 0, ALON 0 and ALAT 90 the axis is the orbit's normal: the
// declination is 30, w is 0 and AA is 100 - 90 = 10.
std::optional<SpinAxis> deriveAttitude(long double alonDeg, long double alatDeg,
                                       const ElementSet& set) {
    const astro::SineCosine inclSc = astro::fsincosDeg(set.inclinationDeg);
    long double sinI = inclSc.sine;
    long double cosI = inclSc.cosine;
    // Written as a negated comparison so that a NaN also ends here.
    if (!(std::fabs(sinI) >= vanishing))
        return std::nullopt;

    long double k = 450 - set.argPerigeeDeg - alonDeg;
    const astro::SineCosine alatSc = astro::fsincosDeg(alatDeg);
    const astro::SineCosine kSc = astro::fsincosDeg(k);
    long double dec =
        astro::arcSin(astro::clampUnit(cosI * alatSc.sine + sinI * alatSc.cosine * kSc.cosine));
    const astro::SineCosine decSc = astro::fsincos(dec);
    long double w =
        astro::arcCos(astro::clampUnit((alatSc.sine - cosI * decSc.sine) / (sinI * decSc.cosine))) /
        degToRad;
    // The arc cosine covers only 0 to 180 degrees; a negative sine of k means the other half, so
    // 30 becomes 330.
    if (kSc.sine < 0)
        w = 360 - w;
    long double aa = w + set.raanDeg - 90;
    long double da = dec / degToRad;
    if (!std::isfinite(aa) || !std::isfinite(da))
        return std::nullopt;
    return SpinAxis{aa, da};
}

std::optional<long double> computeSquint(long double azimuthDeg, long double elevationDeg,
                                         const Station& station, long double dayNumberNow,
                                         const ElementSet& set) {
    if (!set.attitude)
        return std::nullopt;
    const SpinAxis& axis = *set.attitude;
    const long double lat = station.latitudeDeg;
    const astro::SineCosine latSc = astro::fsincosDeg(lat);
    long double sinLat = latSc.sine;
    long double cosLat = latSc.cosine;
    // At a pole the hour angle of the line of sight has no meaning.
    if (!(std::fabs(cosLat) >= vanishing))
        return std::nullopt;

    const astro::SineCosine elSc = astro::fsincosDeg(elevationDeg);
    long double sinEl = elSc.sine;
    long double cosEl = elSc.cosine;
    // Azimuth counts from north through east. At elevation 90 the cosine term vanishes and the
    // declination equals the station's latitude.
    long double dec = astro::arcSin(
        astro::clampUnit(sinEl * sinLat + cosEl * cosLat * astro::fsincosDeg(azimuthDeg).cosine));
    const astro::SineCosine decSc = astro::fsincos(dec);
    long double cosDec = decSc.cosine;
    // Along the celestial axis every hour angle gives the same direction.
    long double hourAngle = 0;
    if (std::fabs(cosDec) >= vanishing) {
        hourAngle =
            astro::arcCos(astro::clampUnit((sinEl - sinLat * decSc.sine) / (cosLat * cosDec))) /
            degToRad;
    }
    // East of the meridian the hour angle lies in the upper half circle: due east on the horizon
    // at the equator, 90 becomes 270.
    if (azimuthDeg < 180)
        hourAngle = 360 - hourAngle;

    // Taking 360 off the rate for the whole days drops only full turns, which keeps the product
    // small and leaves more digits for the angle.
    long double sidereal = siderealOffsetDeg + 360 +
                           (siderealRateDeg - 360) * astro::wholePartOf(dayNumberNow) +
                           siderealRateDeg * astro::fractionOf(dayNumberNow) + station.longitudeDeg;
    long double ra = sidereal - hourAngle;

    const astro::SineCosine axisSc = astro::fsincosDeg(axis.declinationDeg);
    // The right ascensions enter only through the cosine of their difference, so neither has to be
    // brought into 0..360; an AA of 370 gives the same squint as 10.
    long double squint =
        astro::arcCos(astro::clampUnit(axisSc.sine * decSc.sine +
                                       axisSc.cosine * cosDec *
                                           astro::fsincosDeg(axis.rightAscensionDeg - ra).cosine)) /
        degToRad;
    long double rounded = astro::roundHalfEvenTo(squint, 0);
    if (!std::isfinite(rounded))
        return std::nullopt;
    return rounded;
}

}  // namespace tracker
