#include "tracker/orbit.hpp"

#include <cmath>
#include <cstdint>

#include "astro/astro.hpp"
#include "tracker/attitude.hpp"
#include "tracker/calendar.hpp"

namespace tracker {

namespace {

using astro::degToRad;
using astro::siderealOffsetDeg;
using astro::siderealRateDeg;

// The orbit model's constants; all are the program's own values, kept for identical output.
// km; the Earth's equatorial radius, the unit of distance
constexpr long double earthRadiusKm = 6378.145L;
// rad; two pi as the mean anomaly and the phase use it
constexpr long double twoPiApprox = 6.28318531L;
// km; semi-major axis of an orbit of one revolution a day
constexpr long double semiMajorAxisScaleKm = 42220;
// deg per day; node regression, divided by a^3.5 (1 - e^2)^2
constexpr long double nodeRateCoefficient = -9.9999999999L;
// rad; the last Newton correction of Kepler's equation is below this
constexpr long double keplerTolerance = 1e-10L;
// day number of the Velka day count's day 0
constexpr long double velkaDayOrigin = 28451;

// Newton's method is left alone for this many steps before the bracketing
// solver takes over; where it converges it needs far fewer.
constexpr int newtonStepLimit = 200;

// A mean motion that has decayed to zero or below: the orbit has grown without
// bound, so the satellite is held far out at this mean motion (revolutions per
// day, about 66000 Earth radii) instead of taking the root of a negative number.
constexpr long double decayedMeanMotion = 1e-6L;

std::int32_t toInt32(long double x) {
    if (!std::isfinite(x))
        return 0;
    if (x >= 2147483647.0L)
        return INT32_MAX;
    if (x <= -2147483648.0L)
        return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

long double finiteOr(long double x, long double fallback) {
    return std::isfinite(x) ? x : fallback;
}

// Bisection guarded Newton steps on one orbit: f(E) = E - e sin E - M rises
// monotonically on [0, 2 pi], so the bracket always holds the root.
long double solveKeplerBracketed(long double meanAnomalyRad, long double e) {
    const long double twoPi = 2 * 3.14159265358979323846264338327950288L;
    if (!std::isfinite(meanAnomalyRad))
        return meanAnomalyRad;
    long double m = std::fmod(meanAnomalyRad, twoPi);
    if (m < 0)
        m += twoPi;
    long double shift = meanAnomalyRad - m;
    long double lo = 0;
    long double hi = twoPi;
    long double ecc = e;
    long double ev = m;
    for (int i = 0; i < 400; ++i) {
        astro::SineCosine sc = astro::fsincos(ev);
        long double f = ev - ecc * sc.sine - m;
        if (f == 0)
            break;
        if (f < 0) {
            lo = ev;
        } else {
            hi = ev;
        }
        long double slope = 1 - ecc * sc.cosine;
        long double next = slope > 0 ? ev - f / slope : lo - 1;
        if (!(next > lo && next < hi))
            next = (lo + hi) / 2;
        long double step = next - ev;
        ev = next;
        if (std::fabs(step) < keplerTolerance || hi - lo < keplerTolerance)
            break;
    }
    return ev + shift;
}

}  // namespace

long double solveKepler(long double meanAnomalyRad, long double e) {
    long double ev = meanAnomalyRad;
    for (int i = 0; i < newtonStepLimit; ++i) {
        astro::SineCosine sc = astro::fsincos(ev);
        long double delta = (meanAnomalyRad - ev + e * sc.sine) / (1 - e * sc.cosine);
        ev = ev + delta;
        if (std::fabs(delta) < keplerTolerance)
            return ev;
    }
    return solveKeplerBracketed(meanAnomalyRad, e);
}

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
    obs.velkaDay = toInt32(astro::wholePartOf(d - velkaDayOrigin));

    long double n = set.meanMotion + set.decayRate * t;
    if (!(n > 0))
        n = decayedMeanMotion;
    long double a = astro::power(n, -2.0L / 3) * semiMajorAxisScaleKm / earthRadiusKm;

    // Secular drift of node and perigee from the Earth's oblateness.
    long double q = astro::power(a, 3.5L) * (1 - e * e) * (1 - e * e);
    const astro::SineCosine inclSc = astro::fsincos(incl);
    long double cosI = inclSc.cosine;
    long double nodeRate = nodeRateCoefficient * cosI / q;
    long double perigeeRate = (25 * cosI * cosI - 5) / q;
    long double raan = set.raanDeg + nodeRate * t;
    long double argp = set.argPerigeeDeg + perigeeRate * t;

    // Longitude of the node from the station's meridian.
    long double nodeLon = raan - siderealOffsetDeg - d * siderealRateDeg - lonStation;

    long double meanAnomaly = n * twoPiApprox * t;
    long double ecc = solveKepler(meanAnomaly, e);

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
    obs.phaseMa = astro::roundHalfEvenTo(astro::fractionOf(orbits) * 2560, 0) / 10;
    long double orbitCount = static_cast<long double>(set.epochRev) + astro::wholePartOf(orbits);
    obs.orbitNumber = toInt32(orbitCount);

    obs.squintDeg = computeSquint(azimuth, elevation, station, d, set);

    subLon = 360 * astro::fractionOf(subLon / 360);
    if (subLon < -180)
        subLon += 360;
    if (subLon > 180)
        subLon -= 360;
    obs.subLongitudeDeg = astro::roundHalfEvenTo(subLon, 2);
    astro::Polar latitude = astro::rectToPolar(rho, z);
    obs.subLatitudeDeg = astro::roundHalfEvenTo(latitude.angleDeg, 2);
    long double r2 = latitude.radius;
    obs.heightKm = toInt32(astro::roundHalfEvenTo((r2 - 1) * earthRadiusKm, 0));
    obs.radiusEr = r2;
    long double elRad = elevation * degToRad;
    astro::SineCosine elSc = astro::fsincos(elRad);
    long double cosEl = elSc.cosine;
    // Rounding can push the root's argument a hair below zero.
    long double root = r2 * r2 - cosEl * cosEl;
    if (root < 0)
        root = 0;
    obs.rangeKm = toInt32(astro::roundHalfEvenTo((std::sqrt(root) - elSc.sine) * earthRadiusKm, 0));

    // Whatever the element set, nothing leaves here that would print as nan or inf.
    obs.azimuthDeg = finiteOr(obs.azimuthDeg, 0);
    obs.elevationDeg = finiteOr(obs.elevationDeg, 0);
    obs.phaseMa = finiteOr(obs.phaseMa, 0);
    obs.subLongitudeDeg = finiteOr(obs.subLongitudeDeg, 0);
    obs.subLatitudeDeg = finiteOr(obs.subLatitudeDeg, 0);
    obs.radiusEr = finiteOr(obs.radiusEr, 1);
    obs.squintDeg = finiteOr(obs.squintDeg, 361);
    return obs;
}

}  // namespace tracker
