// Orbit propagation and look angles.
#pragma once

#include <array>
#include <limits>

#include "astro/astro.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

// km; the Earth's equatorial radius, the kit model's unit of distance (Earth
// radii); the program's own value, kept for identical output. WGS 84 gives
// 6378.137 km.
inline constexpr long double earthRadiusKm = 6378.145L;

// Given a set as loading keeps it (angles in degrees, mean motion in revolutions
// per day, decay in revolutions per day per day), the station (degrees) and the
// moment as a day number (days, UTC); returns where the satellite is then: look
// angles, phase, orbit number, sub-satellite point, height and range, every
// field finite and rounded as Observation says, and the unrounded line of sight
// for the squint. The propagation keeps the oblateness's drift of node and
// perigee and the decay of the mean motion; it knows no other perturbation.
Observation computePosition(const ElementSet& set, const Station& station,
                            long double dayNumberNow);

// The line of sight and the distance from the Earth's centre that
// computePosition reports at a moment, and nothing else.
struct ExactLook {
    LineOfSight lineOfSight;   // degrees, unrounded: Observation::lineOfSight
    long double radiusEr = 1;  // Earth radii: Observation::radiusEr
};

// The set and the station with what computePosition derives from them alone
// (the perigee's day, the sines of inclination and latitude), made once for
// many exact looks.
struct ExactOrbit {
    ElementSet set;
    Station station;
    long double perigeeDay = 0;  // day number of the epoch's perigee passage
    astro::SineCosine inclSc{0, 1};
    astro::SineCosine latSc{0, 1};
};

// Given a set and the station as computePosition takes them; the above.
ExactOrbit exactOrbitOf(const ElementSet& set, const Station& station);

// Given what computePosition takes; its unrounded line of sight and its radius,
// equal to the last bit, without the report's other fields: for the pass
// search's exact look, which decides every reported second.
ExactLook exactLookAt(const ElementSet& set, const Station& station, long double dayNumberNow);
ExactLook exactLookAt(const ExactOrbit& orbit, long double dayNumberNow);

// Given a set and a moment (day number, UTC); the perigee's distance from the
// Earth's centre then, Earth radii, by computePosition's decay of the mean
// motion and Kepler's law. Below 1 the orbit dips into the Earth.
long double perigeeRadiusEr(const ElementSet& set, long double dayNumberNow);

// What a search needs of the line of sight at one moment, and no more: the
// elevation (degrees), the distances from the Earth's centre and from the
// station (Earth radii), the angle between station and satellite at the
// Earth's centre (rad) and the horizontal components of the unit vector
// towards the satellite (east, north), and the station's angle from the
// orbit's plane. Double precision, within leanToleranceDeg of
// computePosition's unrounded elevation; an elevation that is not finite says that the lean
// arithmetic could not answer (the exact model must then be asked).
struct LeanLook {
    double elevationDeg = 0;
    double radiusEr = 0;
    double rangeEr = 0;
    double centralAngleRad = 0;
    double eastShare = 0;
    double northShare = 0;
    // rad; the angle between the station's direction from the Earth's centre
    // and the orbit's plane: the satellite is never closer to the station's zenith
    double planeAngleRad = 0;
    // rad, 0..2 pi; how far ahead along the orbit (in the direction of motion)
    // the foot of the station's direction on the orbit's plane lies
    double aheadAlongOrbitRad = 0;
    // deg/s; how fast the elevation changes, where the look was asked for it
    // and the model gives it (not a number otherwise)
    double elevationRateDegPerSecond = std::numeric_limits<double>::quiet_NaN();
};

// degrees; how far leanLookAt's elevation may lie from computePosition's.
// Double arithmetic on angles reduced to one turn loses some 1e-13 degrees;
// the bound leaves a wide margin over that, and still costs the search no
// more than an exact look at a second or two around each crossing.
inline constexpr long double leanToleranceDeg = 1e-7L;
// deg/s; how far leanLookAt's elevation rate may lie from the rate of
// computePosition's elevation: the same sums differentiated, in double,
// whose rounding stays below 1e-12 deg/s; a wide margin over that.
inline constexpr long double leanRateToleranceDegPerSecond = 1e-8L;

// The parts of the propagation that stay the same from moment to moment.
struct LeanOrbit {
    long double perigeeDay = 0;  // day number of the epoch's perigee passage
    long double meanMotion = 0;  // rev/day
    long double decayRate = 0;   // rev/day/day
    long double raanDeg = 0;
    long double argPerigeeDeg = 0;
    long double stationLongitudeDeg = 0;
    double axisAtEpochEr = 0;  // the semi-major axis at the set's own mean motion
    double eccentricity = 0;
    double semiMinorShare = 0;  // sqrt(1 - e^2)
    double shapeFactor = 0;     // (1 - e^2)^2
    double sinIncl = 0;
    double cosIncl = 0;
    double nodeRateTimesQ = 0;     // deg/day; the node rate times q (see computePosition)
    double perigeeRateTimesQ = 0;  // deg/day; the perigee rate times q
    double sinLat = 0;
    double cosLat = 0;
};

// Given a set and the station as computePosition takes them; what leanLookAt
// needs of them.
LeanOrbit leanOrbitOf(const ElementSet& set, const Station& station);

// What the lean looks of one search carry from look to look: the orbit at a
// moment (the anchor) in extended precision once, from which a look within
// ten minutes goes on in double, the slow angles (perigee, the node under the
// turning Earth) by their small change; and the mean anomaly's sine and
// cosine where they were last taken afresh, from which a look close by in
// the orbit turns on.
struct LeanAnchor {
    bool known = false;
    long double day = 0;        // the anchor's moment, day number
    double sinceDays = 0;       // from the epoch's perigee passage
    double q = 0;               // a^3.5 (1 - e^2)^2 then
    double meanAnomalyRad = 0;  // the angles then, within half a turn of 0
    double argPerigeeRad = 0;
    double nodeEastRad = 0;  // the node east of the station's meridian
    double sinArgPerigee = 0, cosArgPerigee = 1;
    double sinNodeEast = 0, cosNodeEast = 1;
    bool meanAnomalyTaken = false;
    double takenMeanAnomalyRad = 0;  // within half a turn of 0
    double sinTaken = 0, cosTaken = 1;
};

// Given the lean orbit and a moment (day number, UTC); the line of sight by
// computePosition's model, without the report's fields (phase, sub-point,
// rounding): for the pass search, which looks at thousands of moments.
// With `withPlace` false the angles of the place (central angle, plane angle,
// angle ahead along the orbit) are left 0, which a search takes as unknown;
// with `withRate` the elevation's rate is given too.
LeanLook leanLookAt(const LeanOrbit& orbit, long double dayNumberNow, bool withPlace = true,
                    bool withRate = false);
// The same, going on from `anchor` where it is near and keeping it for the next look.
LeanLook leanLookAt(const LeanOrbit& orbit, LeanAnchor& anchor, long double dayNumberNow,
                    bool withPlace, bool withRate);

// Given the satellite's distance from the Earth's centre (Earth radii) and its
// elevation (degrees, unrounded), both as computePosition propagates them;
// returns the distance from the station on the sphere's surface, km, not
// rounded: the range that computePosition rounds to rangeKm.
long double slantRangeKm(long double radiusEr, long double elevationDeg);

}  // namespace tracker
