#include "tracker/orbit.hpp"

#include <cmath>
#include <cstdint>

#include "astro/astro.hpp"
#include "tracker/calendar.hpp"

namespace tracker {

namespace {

using astro::degToRad;
using astro::siderealOffsetDeg;
using astro::siderealRateDeg;

// The orbit model's constants. For comparison with the textbooks: WGS 84 gives the Earth's
// radius as 6378.137 km; Kepler's third law gives 42241 km for one revolution per solar day;
// the oblateness J2 gives a node regression of 9.964 and a perigee advance of
// 4.982 (5 cos^2 i - 1) degrees per day at one Earth radius (Wertz, Space Mission Analysis
// and Design).
// km; the Earth's equatorial radius; the program's own value, kept for identical output
constexpr long double earthRadiusKm = 6378.145L;
// rad; two pi to nine digits for mean anomaly and phase; the program's own, for identical output
constexpr long double twoPiApprox = 6.28318531L;
// km; semi-major axis at 1 rev/day; the program's own value, kept for identical output
constexpr long double semiMajorAxisScaleKm = 42220;
// deg/day; node regression at 1 Earth radius, times cos i, divided by a^3.5 (1 - e^2)^2; the
// program's own value, kept for identical output
constexpr long double nodeRateCoefficient = -9.9999999999L;
// deg/day; perigee advance at 1 Earth radius, 5 (5 cos^2 i - 1); the program's own, as above
constexpr long double perigeeRateCoefficient = 5;
// days; day number of the Velka day count's day 0; the program's own value
constexpr long double velkaDayOrigin = 28451;

// 0.1 MA per orbit; the phase counts 256 MA to the orbit, printed to 0.1; the program's own unit
constexpr long double tenthMaPerOrbit = 2560;

// A mean motion that has decayed to zero or below: the orbit has grown without
// bound, so the satellite is held far out at this mean motion (about 66000 Earth
// radii) instead of taking the root of a negative number.
// rev/day; the mean motion of a decayed set; the program's own guard
constexpr long double decayedMeanMotion = 1e-6L;

}  // namespace

Observation computePosition(const ElementSet& set, const Station& station,
                            long double dayNumberNow) {
    Observation obs;
    const long double lat = station.latitudeDeg;
    const long double lonStation = station.longitudeDeg;
    const long double e = set.eccentricity;
    const long double incl = set.inclinationDeg * degToRad;
    const long double d = dayNumberNow;

    // Times since the perigee passage that belongs to the epoch.
    long double t = d - perigeeDayNumber(set);
    obs.velkaDay = astro::toInt32(astro::wholePartOf(d - velkaDayOrigin));

    long double n = set.meanMotion + set.decayRate * t;
    if (!(n > 0))
        n = decayedMeanMotion;
    long double a = astro::power(n, -2.0L / 3) * semiMajorAxisScaleKm / earthRadiusKm;

    // Secular drift of node and perigee from the Earth's oblateness.
    long double q = astro::power(a, 3.5L) * (1 - e * e) * (1 - e * e);
    const astro::SineCosine inclSc = astro::fsincos(incl);
    long double cosI = inclSc.cosine;
    long double nodeRate = nodeRateCoefficient * cosI / q;
    // Written out so that it rounds as 25 cos^2 i - 5 always did; not c (5 cos^2 i - 1).
    long double perigeeRate =
        (perigeeRateCoefficient * 5 * cosI * cosI - perigeeRateCoefficient) / q;
    long double raan = set.raanDeg + nodeRate * t;
    long double argp = set.argPerigeeDeg + perigeeRate * t;

    // Longitude of the node from the station's meridian.
    long double nodeLon = raan - siderealOffsetDeg - d * siderealRateDeg - lonStation;

    long double meanAnomaly = n * twoPiApprox * t;
    long double ecc = astro::solveKepler(meanAnomaly, e);

    astro::SineCosine eSc = astro::fsincos(ecc);
    astro::Polar anomaly = astro::rectToPolar(eSc.cosine - e, std::sqrt(1 - e * e) * eSc.sine);
    long double r = a * anomaly.radius;

    long double u = (anomaly.angleDeg + argp) * degToRad;
    astro::SineCosine uSc = astro::fsincos(u);
    long double x = r * uSc.cosine;
    long double yo = r * uSc.sine;
    long double z = yo * inclSc.sine;
    long double y = yo * cosI;
    astro::Polar equatorial = astro::rectToPolar(x, y);
    long double rho = equatorial.radius;

    long double deltaLon = equatorial.angleDeg + nodeLon;
    long double subLon = deltaLon + lonStation;

    // Station-centred vector: east, up and south components.
    long double dl = deltaLon * degToRad;
    long double latRad = lat * degToRad;
    astro::SineCosine dlSc = astro::fsincos(dl);
    astro::SineCosine latSc = astro::fsincos(latRad);
    long double east = rho * dlSc.sine;
    long double bigX = rho * dlSc.cosine - latSc.cosine;
    long double bigZ = z - latSc.sine;
    astro::Polar meridian = astro::rectToPolar(bigX, bigZ);
    long double beta = (meridian.angleDeg - lat + 90) * degToRad;
    astro::SineCosine betaSc = astro::fsincos(beta);
    long double up = meridian.radius * betaSc.sine;
    long double south = meridian.radius * betaSc.cosine;
    astro::Polar horizontal = astro::rectToPolar(south, east);
    long double azimuth = 180 - horizontal.angleDeg;
    astro::Polar vertical = astro::rectToPolar(horizontal.radius, up);
    long double elevation = vertical.angleDeg;
    obs.azimuthDeg = astro::roundHalfEvenTo(azimuth, 1);
    obs.elevationDeg = astro::roundHalfEvenTo(elevation, 1);

    long double orbits = meanAnomaly / twoPiApprox;
    // Orbits run from perigee to perigee, also before the epoch's perigee
    // passage: there the moment lies in an orbit begun at an earlier perigee,
    // so the count is rounded down, not toward zero, and the phase within
    // the orbit stays 0..256 MA.
    long double orbitsBegun = std::floor(orbits);
    obs.phaseMa = astro::roundHalfEvenTo((orbits - orbitsBegun) * tenthMaPerOrbit, 0) / 10;
    long double orbitCount = static_cast<long double>(set.epochRev) + orbitsBegun;
    obs.orbitNumber = astro::toInt32(orbitCount);
    obs.lineOfSight = {azimuth, elevation};

    subLon = 360 * astro::fractionOf(subLon / 360);
    if (subLon < -180)
        subLon += 360;
    if (subLon > 180)
        subLon -= 360;
    obs.subLongitudeDeg = astro::roundHalfEvenTo(subLon, 2);
    astro::Polar latitude = astro::rectToPolar(rho, z);
    obs.subLatitudeDeg = astro::roundHalfEvenTo(latitude.angleDeg, 2);
    long double r2 = latitude.radius;
    obs.heightKm = astro::toInt32(astro::roundHalfEvenTo((r2 - 1) * earthRadiusKm, 0));
    obs.radiusEr = r2;
    obs.rangeKm = astro::toInt32(astro::roundHalfEvenTo(slantRangeKm(r2, elevation), 0));

    // Whatever the element set, nothing leaves here that would print as nan or inf.
    obs.azimuthDeg = astro::finiteOr(obs.azimuthDeg, 0);
    obs.elevationDeg = astro::finiteOr(obs.elevationDeg, 0);
    obs.phaseMa = astro::finiteOr(obs.phaseMa, 0);
    obs.subLongitudeDeg = astro::finiteOr(obs.subLongitudeDeg, 0);
    obs.subLatitudeDeg = astro::finiteOr(obs.subLatitudeDeg, 0);
    obs.radiusEr = astro::finiteOr(obs.radiusEr, 1);
    return obs;
}

long double slantRangeKm(long double radiusEr, long double elevationDeg) {
    astro::SineCosine elSc = astro::fsincos(elevationDeg * degToRad);
    long double cosEl = elSc.cosine;
    // Rounding can push the root's argument a hair below zero.
    long double root = radiusEr * radiusEr - cosEl * cosEl;
    if (root < 0)
        root = 0;
    return (std::sqrt(root) - elSc.sine) * earthRadiusKm;
}

}  // namespace tracker
