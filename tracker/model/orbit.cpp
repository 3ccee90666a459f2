#include "tracker/model/orbit.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "astro/astro.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/sgp4model.hpp"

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

// The orbit at one moment, after the decay and the oblateness's drift.
struct DriftedOrbit {
    long double meanMotion = 0;       // rev/day
    long double semiMajorAxisEr = 0;  // Earth radii
    long double raanDeg = 0;
    long double argPerigeeDeg = 0;
};

// Given the set, the sine and cosine of its inclination and the time since the
// perigee passage of its epoch (days); returns the mean motion after the decay
// (rev/day, held at decayedMeanMotion once it is gone), the semi-major axis it
// gives by Kepler's third law (Earth radii) and the node and perigee after their
// secular drift (degrees, not reduced to 0..360).
DriftedOrbit driftedOrbit(const ElementSet& set, astro::SineCosine inclSc, long double sinceDays) {
    const long double e = set.eccentricity;
    DriftedOrbit orbit;
    long double n = set.meanMotion + set.decayRate * sinceDays;
    if (!(n > 0))
        n = decayedMeanMotion;
    orbit.meanMotion = n;
    const long double a = astro::power(n, -2.0L / 3) * semiMajorAxisScaleKm / earthRadiusKm;
    orbit.semiMajorAxisEr = a;
    const long double q = astro::power(a, 3.5L) * (1 - e * e) * (1 - e * e);
    const long double cosI = inclSc.cosine;
    const long double nodeRate = nodeRateCoefficient * cosI / q;
    // Written out so that it rounds as 25 cos^2 i - 5 always did; not c (5 cos^2 i - 1).
    const long double perigeeRate =
        (perigeeRateCoefficient * 5 * cosI * cosI - perigeeRateCoefficient) / q;
    orbit.raanDeg = set.raanDeg + nodeRate * sinceDays;
    orbit.argPerigeeDeg = set.argPerigeeDeg + perigeeRate * sinceDays;
    return orbit;
}

// Given the node's right ascension (degrees), the moment as a day number (days,
// UTC) and the station's longitude (degrees east); returns the node's longitude
// east of the station's meridian (degrees, not reduced): the right ascension
// less the sidereal angle of Greenwich and the station's longitude.
long double nodeEastOfStationDeg(long double raanDeg, long double dayNumber,
                                 long double stationLongitudeDeg) {
    return raanDeg - siderealOffsetDeg - dayNumber * siderealRateDeg - stationLongitudeDeg;
}

// Given the mean anomaly (rad, from the perigee passage) and the eccentricity;
// returns the true anomaly (degrees, angleDeg) and the distance from the Earth's
// centre (semi-major axes, radius), from Kepler's equation.
astro::Polar trueAnomaly(long double meanAnomalyRad, long double e) {
    const long double ecc = astro::solveKepler(meanAnomalyRad, e);
    const astro::SineCosine eSc = astro::fsincos(ecc);
    return astro::rectToPolar(eSc.cosine - e, std::sqrt(1 - e * e) * eSc.sine);
}

// Where the satellite is against the equator: Earth radii from the axis and north
// of the equator's plane, and the longitude east of the ascending node, degrees.
struct EquatorialPlace {
    long double fromAxisEr = 0;
    long double northEr = 0;
    long double eastOfNodeDeg = 0;
};

// Given the distance from the centre (Earth radii), the argument of latitude
// (degrees from the node, true anomaly plus perigee) and the sine and cosine of
// the inclination; returns the place turned from the orbit's plane onto the equator.
EquatorialPlace inEquatorialFrame(long double radiusEr, long double argLatitudeDeg,
                                  astro::SineCosine inclSc) {
    const astro::SineCosine uSc = astro::fsincos(argLatitudeDeg * degToRad);
    const long double x = radiusEr * uSc.cosine;
    const long double yo = radiusEr * uSc.sine;
    const long double z = yo * inclSc.sine;
    const long double y = yo * inclSc.cosine;
    const astro::Polar equatorial = astro::rectToPolar(x, y);
    return {equatorial.radius, z, equatorial.angleDeg};
}

// Given the place's distance from the axis and north of the equator (Earth radii),
// its longitude east of the station (degrees), the station's latitude (degrees)
// and its sine and cosine;
// returns azimuth (degrees from north through east, 180 less the angle of the
// horizontal vector) and elevation (degrees), not rounded, from the station-centred
// vector's east, up and south components.
LineOfSight lookAngles(long double fromAxisEr, long double northEr, long double eastOfStationDeg,
                       long double latitudeDeg, astro::SineCosine latSc) {
    const astro::SineCosine dlSc = astro::fsincos(eastOfStationDeg * degToRad);
    const long double east = fromAxisEr * dlSc.sine;
    const long double bigX = fromAxisEr * dlSc.cosine - latSc.cosine;
    const long double bigZ = northEr - latSc.sine;
    const astro::Polar meridian = astro::rectToPolar(bigX, bigZ);
    const astro::SineCosine betaSc =
        astro::fsincos((meridian.angleDeg - latitudeDeg + 90) * degToRad);
    const long double up = meridian.radius * betaSc.sine;
    const long double south = meridian.radius * betaSc.cosine;
    const astro::Polar horizontal = astro::rectToPolar(south, east);
    const astro::Polar vertical = astro::rectToPolar(horizontal.radius, up);
    return {180 - horizontal.angleDeg, vertical.angleDeg};
}

// Given a longitude (degrees east, any size); returns it reduced to -180..180 degrees.
long double longitudeWithin180(long double lonDeg) {
    lonDeg = 360 * astro::fractionOf(lonDeg / 360);
    if (lonDeg < -180)
        lonDeg += 360;
    if (lonDeg > 180)
        lonDeg -= 360;
    return lonDeg;
}

// Given the orbits since the epoch's perigee passage (any sign, fractional) and the
// epoch's revolution number; sets the phase (MA, rounded to 0.1) and the orbit
// number. Orbits run from perigee to perigee, also before the epoch's perigee
// passage: there the moment lies in an orbit begun at an earlier perigee, so the
// count is rounded down, not toward zero, and the phase stays 0..256 MA.
void setPhaseAndOrbit(Observation& obs, long double orbits, std::int32_t epochRev) {
    const long double orbitsBegun = std::floor(orbits);
    obs.phaseMa = astro::roundHalfEvenTo((orbits - orbitsBegun) * tenthMaPerOrbit, 0) / 10;
    obs.orbitNumber = astro::toInt32(static_cast<long double>(epochRev) + orbitsBegun);
}

// Given an observation; puts its fallback values (0, and 1 Earth radius) where a
// set that cannot be propagated left nan or inf, so that nothing prints as such.
void keepFinite(Observation& obs) {
    obs.azimuthDeg = astro::finiteOr(obs.azimuthDeg, 0);
    obs.elevationDeg = astro::finiteOr(obs.elevationDeg, 0);
    obs.phaseMa = astro::finiteOr(obs.phaseMa, 0);
    obs.subLongitudeDeg = astro::finiteOr(obs.subLongitudeDeg, 0);
    obs.subLatitudeDeg = astro::finiteOr(obs.subLatitudeDeg, 0);
    obs.radiusEr = astro::finiteOr(obs.radiusEr, 1);
}

// Given the observation with the kit's phase and orbit number, the set, the
// station and the moment (day number); fills the look angles, sub-point,
// height, radius and range from SGP4 (tracker/model/sgp4model.hpp), or the error.
void placeWithSgp4(Observation& obs, const ElementSet& set, const Station& station,
                   long double dayNumber) {
    const Sgp4View view = viewWithSgp4(set, station, dayNumber);
    if (view.error) {
        obs.modelError = view.error;
        // Below the horizon, so that no pass search, plan or follower takes a
        // set without a position for one that is up.
        obs.lineOfSight = {0, -90};
        return;
    }
    const sgp4::LookAngles& look = view.sighting.look;
    obs.lineOfSight = {look.azimuthDeg, look.elevationDeg};
    obs.azimuthDeg = astro::roundHalfEvenTo(obs.lineOfSight.azimuthDeg, 1);
    obs.elevationDeg = astro::roundHalfEvenTo(obs.lineOfSight.elevationDeg, 1);
    obs.subLongitudeDeg = astro::roundHalfEvenTo(view.sighting.subPoint.longitudeEastDeg, 2);
    obs.subLatitudeDeg = astro::roundHalfEvenTo(view.sighting.subPoint.latitudeDeg, 2);
    // In the kit's unit of distance, for the sun's rules (eclipse, illumination).
    obs.radiusEr = view.radiusKm / earthRadiusKm;
    obs.heightKm = astro::toInt32(astro::roundHalfEvenTo(view.sighting.subPoint.heightKm, 0));
    obs.rangeKm = astro::toInt32(astro::roundHalfEvenTo(look.rangeKm, 0));
}

}  // namespace

namespace {

// The kit model's place at one moment, as far as the line of sight needs it.
struct KitPlace {
    long double meanAnomaly =
        0;                  // rad, from the epoch's perigee passage (2 pi as the program has it)
    EquatorialPlace place;  // Earth radii and degrees east of the node
    long double eastOfStationDeg = 0;  // the satellite's longitude east of the station, not reduced
    LineOfSight lineOfSight;           // unrounded
};

// What of the set and the station stays the same from moment to moment.
struct KitFixed {
    long double perigeeDay = 0;  // day number of the epoch's perigee passage
    astro::SineCosine inclSc{0, 1};
    astro::SineCosine latSc{0, 1};
};

KitFixed kitFixedOf(const ElementSet& set, const Station& station) {
    return {perigeeDayNumber(set), astro::fsincos(set.inclinationDeg * degToRad),
            astro::fsincos(station.latitudeDeg * degToRad)};
}

// Given the set, the station, what of them stays the same (kitFixedOf) and
// the moment (day number, UTC); the kit model's place and line of sight, by
// the operations computePosition reports from, so that the pass search's
// exact look and the report agree to the last bit.
KitPlace kitPlaceAt(const ElementSet& set, const Station& station, const KitFixed& fixed,
                    long double dayNumberNow) {
    KitPlace kit;
    const long double sinceDays = dayNumberNow - fixed.perigeeDay;
    const astro::SineCosine inclSc = fixed.inclSc;
    const DriftedOrbit orbit = driftedOrbit(set, inclSc, sinceDays);
    kit.meanAnomaly = orbit.meanMotion * twoPiApprox * sinceDays;
    const astro::Polar anomaly = trueAnomaly(kit.meanAnomaly, set.eccentricity);
    kit.place = inEquatorialFrame(orbit.semiMajorAxisEr * anomaly.radius,
                                  anomaly.angleDeg + orbit.argPerigeeDeg, inclSc);
    kit.eastOfStationDeg = kit.place.eastOfNodeDeg +
                           nodeEastOfStationDeg(orbit.raanDeg, dayNumberNow, station.longitudeDeg);
    kit.lineOfSight = lookAngles(kit.place.fromAxisEr, kit.place.northEr, kit.eastOfStationDeg,
                                 station.latitudeDeg, fixed.latSc);
    return kit;
}

}  // namespace

Observation computePosition(const ElementSet& set, const Station& station,
                            long double dayNumberNow) {
    Observation obs;
    obs.velkaDay = astro::toInt32(astro::wholePartOf(dayNumberNow - velkaDayOrigin));

    if (station.orbitModel == OrbitModel::Sgp4) {
        // The phase and the orbit number stay the kit's bookkeeping, whichever
        // model places the satellite.
        const long double sinceDays = dayNumberNow - perigeeDayNumber(set);
        const astro::SineCosine inclSc = astro::fsincos(set.inclinationDeg * degToRad);
        const DriftedOrbit orbit = driftedOrbit(set, inclSc, sinceDays);
        const long double meanAnomaly = orbit.meanMotion * twoPiApprox * sinceDays;
        setPhaseAndOrbit(obs, meanAnomaly / twoPiApprox, set.epochRev);
        placeWithSgp4(obs, set, station, dayNumberNow);
        keepFinite(obs);
        return obs;
    }
    const KitPlace kit = kitPlaceAt(set, station, kitFixedOf(set, station), dayNumberNow);
    const EquatorialPlace& place = kit.place;
    obs.lineOfSight = kit.lineOfSight;
    obs.azimuthDeg = astro::roundHalfEvenTo(obs.lineOfSight.azimuthDeg, 1);
    obs.elevationDeg = astro::roundHalfEvenTo(obs.lineOfSight.elevationDeg, 1);

    setPhaseAndOrbit(obs, kit.meanAnomaly / twoPiApprox, set.epochRev);

    obs.subLongitudeDeg =
        astro::roundHalfEvenTo(longitudeWithin180(kit.eastOfStationDeg + station.longitudeDeg), 2);
    const astro::Polar fromCentre = astro::rectToPolar(place.fromAxisEr, place.northEr);
    obs.subLatitudeDeg = astro::roundHalfEvenTo(fromCentre.angleDeg, 2);
    obs.radiusEr = fromCentre.radius;
    obs.heightKm =
        astro::toInt32(astro::roundHalfEvenTo((fromCentre.radius - 1) * earthRadiusKm, 0));
    obs.rangeKm = astro::toInt32(
        astro::roundHalfEvenTo(slantRangeKm(fromCentre.radius, obs.lineOfSight.elevationDeg), 0));

    keepFinite(obs);
    return obs;
}

ExactOrbit exactOrbitOf(const ElementSet& set, const Station& station) {
    const KitFixed fixed = kitFixedOf(set, station);
    return {set, station, fixed.perigeeDay, fixed.inclSc, fixed.latSc};
}

ExactLook exactLookAt(const ElementSet& set, const Station& station, long double dayNumberNow) {
    return exactLookAt(exactOrbitOf(set, station), dayNumberNow);
}

ExactLook exactLookAt(const ExactOrbit& fixed, long double dayNumberNow) {
    if (fixed.station.orbitModel == OrbitModel::Sgp4) {
        const Observation obs = computePosition(fixed.set, fixed.station, dayNumberNow);
        return {obs.lineOfSight, obs.radiusEr};
    }
    const KitPlace kit = kitPlaceAt(fixed.set, fixed.station,
                                    {fixed.perigeeDay, fixed.inclSc, fixed.latSc}, dayNumberNow);
    // The radius as rectToPolar gives it to computePosition, without the angle.
    const long double radiusEr = std::sqrt(kit.place.fromAxisEr * kit.place.fromAxisEr +
                                           kit.place.northEr * kit.place.northEr);
    return {kit.lineOfSight, astro::finiteOr(radiusEr, 1)};
}

long double perigeeRadiusEr(const ElementSet& set, long double dayNumberNow) {
    const astro::SineCosine inclSc = astro::fsincos(set.inclinationDeg * degToRad);
    const DriftedOrbit orbit = driftedOrbit(set, inclSc, dayNumberNow - perigeeDayNumber(set));
    return orbit.semiMajorAxisEr * (1 - set.eccentricity);
}

LeanOrbit leanOrbitOf(const ElementSet& set, const Station& station) {
    LeanOrbit orbit;
    orbit.perigeeDay = perigeeDayNumber(set);
    orbit.meanMotion = set.meanMotion;
    orbit.decayRate = set.decayRate;
    orbit.raanDeg = set.raanDeg;
    orbit.argPerigeeDeg = set.argPerigeeDeg;
    orbit.stationLongitudeDeg = station.longitudeDeg;
    const auto n0 = static_cast<double>(set.meanMotion);
    orbit.axisAtEpochEr =
        static_cast<double>(semiMajorAxisScaleKm / earthRadiusKm) / std::cbrt(n0 * n0);
    const auto e = static_cast<double>(set.eccentricity);
    orbit.eccentricity = e;
    orbit.semiMinorShare = std::sqrt(1 - e * e);
    orbit.shapeFactor = (1 - e * e) * (1 - e * e);
    const double incl = static_cast<double>(set.inclinationDeg * degToRad);
    orbit.sinIncl = std::sin(incl);
    orbit.cosIncl = std::cos(incl);
    const auto node = static_cast<double>(nodeRateCoefficient);
    const auto perigee = static_cast<double>(perigeeRateCoefficient);
    orbit.nodeRateTimesQ = node * orbit.cosIncl;
    orbit.perigeeRateTimesQ = perigee * 5 * orbit.cosIncl * orbit.cosIncl - perigee;
    const double lat = static_cast<double>(station.latitudeDeg * degToRad);
    orbit.sinLat = std::sin(lat);
    orbit.cosLat = std::cos(lat);
    return orbit;
}

namespace {

// Given an angle (degrees, any size, extended); its sine's argument as
// computePosition takes it (radians by degToRad, whose last digits differ from
// pi / 180 enough to matter for the sidereal angle's millions of degrees),
// brought within one turn of 2 pi in extended precision, then in double.
double withinTurnRad(long double angleDeg) {
    constexpr long double twoPi = 2 * astro::pi;
    const long double rad = angleDeg * degToRad;
    return static_cast<double>(rad - twoPi * std::rint(rad / twoPi));
}

// rad; Kepler's equation solved to this in double, as computePosition solves it;
// a step limit beyond which the lean look gives up (an orbit near the
// parabola), and the exact model answers
constexpr double leanKeplerTolerance = 1e-10;
constexpr int leanKeplerSteps = 40;
// the eccentricity up to which E - M stays small enough for the sums below
constexpr double leanNearCircle = 0.01;

}  // namespace

namespace {

// days; how far from its anchor a look goes on from it, ten minutes: the
// node under the Earth turns by no more than 0.044 rad in that time
constexpr long double leanAnchorDays = 600.0L / 86400;
// rad; the largest change of a slow angle from the anchor up to which its
// sine and cosine follow from the anchor's by the sums of turnedBy; beyond,
// they are taken afresh. The mean anomaly turns on from where its sine was
// last taken up to the wider reach.
constexpr double leanSlowReachRad = 0.05;
constexpr double leanMeanAnomalyReachRad = 0.1;

// Given the sine and cosine of an angle and a change of it (rad, within
// leanMeanAnomalyReachRad); those of the changed angle, by the sums of the
// change's sine (to its ninth power) and cosine (to its eighth): what they
// leave out lies below 3e-17.
struct TurnedSineCosine {
    double sine;
    double cosine;
};
TurnedSineCosine turnedBy(double sine, double cosine, double change) {
    const double d2 = change * change;
    // (by the reciprocals: a multiplication costs less than a division)
    const double sinD =
        change * (1 - d2 * (1.0 / 6) *
                          (1 - d2 * (1.0 / 20) * (1 - d2 * (1.0 / 42) * (1 - d2 * (1.0 / 72)))));
    const double cosD =
        1 - d2 * 0.5 * (1 - d2 * (1.0 / 12) * (1 - d2 * (1.0 / 30) * (1 - d2 * (1.0 / 56))));
    return {sine * cosD + cosine * sinD, cosine * cosD - sine * sinD};
}

// Given the lean orbit and the time since its perigee passage (days); the
// semi-major axis, a = n^(-2/3) in units of the one-day orbit as driftedOrbit
// has it. Under a small decay, n^(-2/3) by its series in the change dn / n0
// to the fourth power: what it leaves out is below 1e-15 of it within 1e-3.
double leanAxisEr(const LeanOrbit& orbit, double sinceDays) {
    const auto n0 = static_cast<double>(orbit.meanMotion);
    const double dn = static_cast<double>(orbit.decayRate) * sinceDays / n0;
    if (std::fabs(dn) < 1e-3 && orbit.axisAtEpochEr > 0)
        return orbit.axisAtEpochEr *
               (1 + dn * (-2.0 / 3 + dn * (5.0 / 9 + dn * (-40.0 / 81 + dn * (110.0 / 243)))));
    const double n = n0 * (1 + dn);
    return static_cast<double>(semiMajorAxisScaleKm / earthRadiusKm) / std::cbrt(n * n);
}

// The divisor q of the drift rates, a^3.5 (1 - e^2)^2.
double driftDivisor(const LeanOrbit& orbit, double a) {
    return a * a * a * std::sqrt(a) * orbit.shapeFactor;
}

// The anchor at `day`: the angles in extended precision as computePosition
// forms them, then brought within half a turn.
LeanAnchor leanAnchorAt(const LeanOrbit& orbit, long double day) {
    LeanAnchor anchor;
    anchor.known = true;
    anchor.day = day;
    const long double sinceDays = day - orbit.perigeeDay;
    anchor.sinceDays = static_cast<double>(sinceDays);
    anchor.q = driftDivisor(orbit, leanAxisEr(orbit, anchor.sinceDays));
    const long double n = orbit.meanMotion + orbit.decayRate * sinceDays;
    const long double raanDeg = orbit.raanDeg + orbit.nodeRateTimesQ / anchor.q * sinceDays;
    const long double argPerigeeDeg =
        orbit.argPerigeeDeg + orbit.perigeeRateTimesQ / anchor.q * sinceDays;
    const long double meanAnomaly = n * twoPiApprox * sinceDays;
    constexpr long double twoPi = 2 * astro::pi;
    anchor.meanAnomalyRad =
        static_cast<double>(meanAnomaly - twoPi * std::rint(meanAnomaly / twoPi));
    anchor.argPerigeeRad = withinTurnRad(argPerigeeDeg);
    anchor.nodeEastRad =
        withinTurnRad(nodeEastOfStationDeg(raanDeg, day, orbit.stationLongitudeDeg));
    anchor.sinArgPerigee = std::sin(anchor.argPerigeeRad);
    anchor.cosArgPerigee = std::cos(anchor.argPerigeeRad);
    anchor.sinNodeEast = std::sin(anchor.nodeEastRad);
    anchor.cosNodeEast = std::cos(anchor.nodeEastRad);
    return anchor;
}

// Given the sine and cosine at the anchor, the angle there and its change
// since (rad); the sine and cosine now.
TurnedSineCosine slowAngle(double sine, double cosine, double angleRad, double changeRad) {
    if (std::fabs(changeRad) <= leanSlowReachRad)
        return turnedBy(sine, cosine, changeRad);
    return {std::sin(angleRad + changeRad), std::cos(angleRad + changeRad)};
}

}  // namespace

LeanLook leanLookAt(const LeanOrbit& orbit, long double dayNumberNow, bool withPlace,
                    bool withRate) {
    LeanAnchor anchor;
    return leanLookAt(orbit, anchor, dayNumberNow, withPlace, withRate);
}

LeanLook leanLookAt(const LeanOrbit& orbit, LeanAnchor& anchor, long double dayNumberNow,
                    bool withPlace, bool withRate) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    if (!anchor.known || std::fabs(dayNumberNow - anchor.day) > leanAnchorDays)
        anchor = leanAnchorAt(orbit, dayNumberNow);
    // From the anchor on, in double: the days since, the decayed mean motion,
    // the axis and the drift's divisor q.
    const auto stepDays = static_cast<double>(dayNumberNow - anchor.day);
    const double since = anchor.sinceDays + stepDays;
    const auto n0 = static_cast<double>(orbit.meanMotion);
    const auto decay = static_cast<double>(orbit.decayRate);
    const double nNow = n0 + decay * since;
    if (!(nNow > 0))
        return {nan, 0, 0, 0, 0, 0, 0, 0};
    const double a = leanAxisEr(orbit, since);
    const double q = driftDivisor(orbit, a);
    // The angles' changes since the anchor: n t 2 pi changes by 2 pi (n0 dt +
    // decay (t^2 - t0^2)); (c / q) t by c (dt / q + t0 (1 / q - 1 / q0)).
    constexpr double twoPi = 2 * std::numbers::pi;
    const double mUnreduced = anchor.meanAnomalyRad + static_cast<double>(twoPiApprox) * stepDays *
                                                          (n0 + decay * (since + anchor.sinceDays));
    const double m = mUnreduced - twoPi * std::rint(mUnreduced / twoPi);
    const double drift = stepDays / q + anchor.sinceDays * (1 / q - 1 / anchor.q);
    const auto deg = static_cast<double>(degToRad);
    const double raanChangeDeg = orbit.nodeRateTimesQ * drift;
    const double wChange = orbit.perigeeRateTimesQ * drift * deg;
    const double lChange = (raanChangeDeg - static_cast<double>(siderealRateDeg) * stepDays) * deg;
    // M's sine and cosine: turned on from where they were last taken, when close.
    double mTurn = m - anchor.takenMeanAnomalyRad;
    mTurn -= twoPi * std::rint(mTurn / twoPi);
    if (!anchor.meanAnomalyTaken || !(std::fabs(mTurn) <= leanMeanAnomalyReachRad)) {
        anchor.meanAnomalyTaken = true;
        anchor.takenMeanAnomalyRad = m;
        anchor.sinTaken = std::sin(m);
        anchor.cosTaken = std::cos(m);
        mTurn = 0;
    }
    const TurnedSineCosine mSc = mTurn == 0 ? TurnedSineCosine{anchor.sinTaken, anchor.cosTaken}
                                            : turnedBy(anchor.sinTaken, anchor.cosTaken, mTurn);
    const double e = orbit.eccentricity;
    // For a near-circular orbit E stays within about e of M, and the sine and
    // cosine of E follow from those of M by the sums of the small angle E - M
    // (to its seventh power, below 1e-17 for e up to 0.01): one sine for the
    // whole solution.
    const double sinM = mSc.sine;
    const double cosM = mSc.cosine;
    const bool nearCircle = e <= leanNearCircle;
    double ecc = m;
    double sinE = sinM;
    double cosE = cosM;
    bool converged = false;
    for (int i = 0; i < leanKeplerSteps && !converged; ++i) {
        const double delta = (m - ecc + e * sinE) / (1 - e * cosE);
        ecc += delta;
        converged = std::fabs(delta) < leanKeplerTolerance;
        if (converged) {
            // The last step turned into the sine and cosine to first order: what
            // it leaves out (delta^2 / 2) lies far below a double's last digit.
            const double sinNext = sinE + delta * cosE;
            cosE -= delta * sinE;
            sinE = sinNext;
        } else if (nearCircle) {
            const double d = ecc - m;
            const double d2 = d * d;
            const double sinD = d * (1 - d2 / 6 * (1 - d2 / 20 * (1 - d2 / 42)));
            const double cosD = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30));
            sinE = sinM * cosD + cosM * sinD;
            cosE = cosM * cosD - sinM * sinD;
        } else if (std::fabs(delta) <= leanMeanAnomalyReachRad) {
            // A small step turns the sine and cosine on by the same sums.
            const TurnedSineCosine turned = turnedBy(sinE, cosE, delta);
            sinE = turned.sine;
            cosE = turned.cosine;
        } else {
            sinE = std::sin(ecc);
            cosE = std::cos(ecc);
        }
    }
    if (!converged)
        return {nan, 0, 0, 0, 0, 0, 0, 0};
    // In the orbit's plane from the perigee, then turned by the perigee's argument.
    const double xp = a * (cosE - e);
    const double yp = a * orbit.semiMinorShare * sinE;
    const TurnedSineCosine wSc =
        slowAngle(anchor.sinArgPerigee, anchor.cosArgPerigee, anchor.argPerigeeRad, wChange);
    const double sinW = wSc.sine;
    const double cosW = wSc.cosine;
    const double x = xp * cosW - yp * sinW;
    const double yo = xp * sinW + yp * cosW;
    const double z = yo * orbit.sinIncl;
    const double y = yo * orbit.cosIncl;
    // Turned about the axis into the station's meridian: the node's place east of it.
    const TurnedSineCosine lSc =
        slowAngle(anchor.sinNodeEast, anchor.cosNodeEast, anchor.nodeEastRad, lChange);
    const double sinL = lSc.sine;
    const double cosL = lSc.cosine;
    const double meridian = x * cosL - y * sinL;
    const double east = x * sinL + y * cosL;
    const double bigX = meridian - orbit.cosLat;
    const double bigZ = z - orbit.sinLat;
    const double up = bigX * orbit.cosLat + bigZ * orbit.sinLat;
    const double north = bigZ * orbit.cosLat - bigX * orbit.sinLat;
    const double horizontal = std::sqrt(east * east + north * north);
    const double slant = std::sqrt(horizontal * horizontal + up * up);
    LeanLook look;
    // Degrees as rectToPolar gives them, by degToRad.
    look.elevationDeg = std::atan2(up, horizontal) / static_cast<double>(degToRad);
    look.radiusEr = a * (1 - e * cosE);
    look.rangeEr = slant;
    look.eastShare = east / slant;
    look.northShare = north / slant;
    if (withRate) {
        // Every sum above differentiated by the time (per second): the
        // decay's change of n and a, the drift of node and perigee with it,
        // Kepler's equation, the turns, the Earth's rotation under the node.
        const double perSecond = 1 / static_cast<double>(astro::secondsPerDay);
        const double dn = decay * perSecond;
        const double da = -2.0 / 3 * a * dn / nNow;
        const double dq = 3.5 * q * da / a;
        // rad/s; the drifts as raanDeg and argPerigeeDeg take them, (c / q) s
        const double dRaan = orbit.nodeRateTimesQ / q * (perSecond - dq / q * since) * deg;
        const double dw = orbit.perigeeRateTimesQ / q * (perSecond - dq / q * since) * deg;
        const double dm = static_cast<double>(twoPiApprox) * (nNow + decay * since) * perSecond;
        const double dEcc = dm / (1 - e * cosE);
        const double dxp = da * (cosE - e) - a * sinE * dEcc;
        const double dyp = orbit.semiMinorShare * (da * sinE + a * cosE * dEcc);
        const double dx = dxp * cosW - dyp * sinW - yo * dw;
        const double dyo = dxp * sinW + dyp * cosW + x * dw;
        const double dz = dyo * orbit.sinIncl;
        const double dy = dyo * orbit.cosIncl;
        const double dl = dRaan - static_cast<double>(siderealRateDeg) * perSecond * deg;
        const double dMeridian = dx * cosL - dy * sinL - east * dl;
        const double dEast = dx * sinL + dy * cosL + meridian * dl;
        const double dUp = dMeridian * orbit.cosLat + dz * orbit.sinLat;
        const double dNorth = dz * orbit.cosLat - dMeridian * orbit.sinLat;
        const double dHorizontal = (east * dEast + north * dNorth) / horizontal;
        look.elevationRateDegPerSecond =
            (horizontal * dUp - up * dHorizontal) / (slant * slant) / deg;
    }
    if (!withPlace)
        return look;
    // The station's vector is the unit vector of the meridian frame at the latitude:
    // the cross product with the satellite's is the horizontal part, the dot product up + 1.
    look.centralAngleRad = std::atan2(horizontal, up + 1);
    // The orbit's normal is (0, -sin i, cos i) in the node's frame, turned like the satellite.
    const double normalUp = orbit.cosLat * orbit.sinIncl * sinL + orbit.sinLat * orbit.cosIncl;
    look.planeAngleRad = std::asin(std::min(1.0, std::fabs(normalUp)));
    // The station in the node's frame, then on the plane's axes (towards the
    // node, and 90 degrees on along the orbit); the angle from the satellite's
    // place on the plane to the station's, counted the way the satellite moves.
    const double stationAlong = orbit.cosLat * cosL;
    const double stationAcross =
        -orbit.cosLat * sinL * orbit.cosIncl + orbit.sinLat * orbit.sinIncl;
    const double ahead =
        std::atan2(x * stationAcross - yo * stationAlong, x * stationAlong + yo * stationAcross);
    look.aheadAlongOrbitRad = ahead < 0 ? ahead + 2 * std::numbers::pi : ahead;
    return look;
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
