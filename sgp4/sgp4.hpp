// The SGP4 and SDP4 orbit models for two-line element sets, as published by
// Hoots and Roehrich (Spacetrack Report No. 3, 1980) and in the revision of
// Vallado, Crawford, Hujsak and Kelso ("Revisiting Spacetrack Report #3",
// AIAA 2006-6753): the near-Earth model with its drag terms, and for periods of
// 225 minutes and more the deep-space model with the lunar and solar terms and
// the resonance integrator of the 12-hour and 24-hour orbits. The revision's
// improved mode: sidereal time by the IAU 1982 formula, the Lyddane choice on
// the perturbed inclination.
//
// Conventions: double precision throughout, as the element sets were fitted
// with it (the kit's extended reals would not reproduce the published model any
// better). The constants are those of WGS-72, for which the sets are made.
// Lengths are in km, speeds in km/s, angles in radians, time in minutes from
// the set's epoch. Positions and velocities are in the TEME frame (true
// equator, mean equinox of the epoch of the moment). Nothing here prints or
// keeps state between calls: `propagate` takes the state as const and may be
// called for any moment in any order; it allocates only in the integrator's
// points a caller keeps for it (ResonanceSteps).
#pragma once

#include <array>
#include <variant>
#include <vector>

namespace sgp4 {

// The Earth model of the element sets: WGS-72 (Seppelin, "The Department of
// Defense World Geodetic System 1972", 1974), as the revision uses it.
// km^3/s^2; gravitational parameter
inline constexpr double earthMuKm3PerS2 = 398600.8;
// km; equatorial radius, the model's unit of length ("Earth radius")
inline constexpr double earthRadiusKm = 6378.135;
// zonal harmonics, dimensionless
inline constexpr double j2 = 0.001082616;
inline constexpr double j3 = -0.00000253881;
inline constexpr double j4 = -0.00000165597;

// One two-line element set, in the model's units. A two-line set's columns
// convert as: mean motion rev/day * 2 pi / 1440; angles deg * pi / 180; B* as
// written (its unit is 1 / Earth radius); the epoch (two-digit year, day of
// year with fraction) as a Julian date on the UTC scale.
struct Sgp4Elements {
    // days; the epoch as a Julian date split in two for precision: the sum is
    // the Julian date (UTC). Any split will do, e.g. the date at 0h and the
    // day fraction.
    double epochJd = 0;
    double epochJdFraction = 0;
    // 1/Earth radius; the drag term B*
    double bstarPerEarthRadius = 0;
    double inclinationRad = 0;       // 0..pi
    double raanRad = 0;              // right ascension of the ascending node
    double eccentricity = 0;         // 0 <= e < 1
    double argPerigeeRad = 0;        // argument of perigee
    double meanAnomalyRad = 0;       // at the epoch
    double meanMotionRadPerMin = 0;  // as in the set (Kozai's mean motion), > 0
};

// Why a set gives no position. The first values are the revision's own error
// codes (its code 5 is no longer raised there and has no member here).
enum class Sgp4Error {
    none = 0,
    // the mean eccentricity (after drag) left -0.001 <= e < 1, or the set's
    // own eccentricity is outside 0 <= e < 1
    eccentricityOutOfRange = 1,
    // the mean motion is not positive (in the set, or after the resonance terms)
    meanMotionNotPositive = 2,
    // the eccentricity after the lunar and solar terms left 0..1
    perturbedEccentricityOutOfRange = 3,
    // the semi-latus rectum came out negative: the perigee is below the surface
    semiLatusRectumNegative = 4,
    // the satellite is inside the Earth: the set is decayed at that moment
    decayed = 6,
    // beyond the revision: an element or the moment is not a finite number, or
    // the moment lies beyond maxMinutesFromEpoch
    invalidInput = 100,
    // beyond the revision: the computation gave a value that is not a finite
    // number (elements far outside anything a real set holds)
    notFinite = 101,
};

// min; moments further than this from the epoch (about 190 years) are refused,
// so that the resonance integrator's steps of 720 minutes stay bounded. The
// kit's own limit, far beyond any use of a two-line set.
inline constexpr double maxMinutesFromEpoch = 1.0e8;

// Everything the model derives from one set once, before any moment is asked.
// Filled by initialise; the fields are the model's intermediate quantities,
// named as in the publication.
struct Sgp4State {
    Sgp4Elements elements;
    bool deepSpace = false;   // period of 225 min or more: the SDP4 part
    bool simpleDrag = false;  // perigee below 220 km (or deep space): drag to second order only
    // days; epoch as days since 1949 December 31 0h UTC
    double epochDays1950 = 0;
    // rad; Greenwich mean sidereal time at the epoch
    double gsto = 0;
    // the set's elements
    double ecco = 0, inclo = 0, nodeo = 0, argpo = 0, mo = 0, bstar = 0;
    // rad/min; mean motion with the Kozai form removed
    double noUnkozai = 0;
    // Earth radii; the mean semi-major axis (xke / noUnkozai)^(2/3). While the
    // mean motion stays noUnkozai (no resonance) propagate starts from it
    // instead of taking the power again at every moment.
    double ao = 0;
    // sine and cosine of inclo: a near-Earth orbit's inclination does not
    // change, so its long-period terms take these at every moment
    double sinio = 0, cosio = 1;
    // near-Earth coefficients
    double aycof = 0, con41 = 0, cc1 = 0, cc4 = 0, cc5 = 0, d2 = 0, d3 = 0, d4 = 0;
    double delmo = 0, eta = 0, argpdot = 0, omgcof = 0, sinmao = 0, t2cof = 0, t3cof = 0;
    double t4cof = 0, t5cof = 0, x1mth2 = 0, x7thm1 = 0, mdot = 0, nodedot = 0, xlcof = 0;
    double xmcof = 0, nodecf = 0;
    // deep space: lunar and solar periodics
    double e3 = 0, ee2 = 0, peo = 0, pgho = 0, pho = 0, pinco = 0, plo = 0;
    double se2 = 0, se3 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0, sh3 = 0, si2 = 0, si3 = 0;
    double sl2 = 0, sl3 = 0, sl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0, xh3 = 0;
    double xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, zmol = 0, zmos = 0;
    // deep space: secular rates and resonance
    int irez = 0;  // 0 none, 1 the 24-hour (synchronous) orbit, 2 the 12-hour orbit
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0, d5220 = 0;
    double d5232 = 0, d5421 = 0, d5433 = 0, dedt = 0, del1 = 0, del2 = 0, del3 = 0;
    double didt = 0, dmdt = 0, dnodt = 0, domdt = 0, xfact = 0, xlamo = 0;
};

// Position and velocity at one moment, or the reason there is none.
struct Sgp4Result {
    Sgp4Error error = Sgp4Error::none;
    std::array<double, 3> positionKm{};      // TEME; zero unless error is none or decayed
    std::array<double, 3> velocityKmPerS{};  // TEME; likewise
};

// Given one element set; returns the model's state for it, or the error: the
// elements are not finite, the eccentricity is outside 0 <= e < 1, the mean
// motion is not positive, or (as the revision does) the model fails already
// at the epoch. A state returned gives a position at the epoch.
std::variant<Sgp4State, Sgp4Error> initialise(const Sgp4Elements& elements);

// Given a state from initialise and a moment in minutes from the set's epoch
// (negative before it); returns position (km) and velocity (km/s) in TEME, or
// the error. For `decayed` the position and velocity are still filled (the
// point lies inside the Earth); for every other error they are zero.
Sgp4Result propagate(const Sgp4State& state, double minutesSinceEpoch);

// The resonance integrator of a 12-hour or 24-hour orbit at one of its
// points, a whole number of 720-minute steps from the epoch.
struct ResonancePoint {
    double atime = 0;  // min from the epoch
    double xni = 0;    // rad/min; the integrated mean motion there
    double xli = 0;    // rad; the integrated longitude there
    // The derivatives there, as the step from that point takes them.
    double xndt = 0;   // rad/min^2; of the mean motion
    double xldot = 0;  // rad/min; of the longitude
    double xnddt = 0;  // rad/min^3; the mean motion's second derivative
};

// The integrator's points one state has reached: a caller that asks it for
// many moments keeps one of these beside it, and each call goes on from the
// last point before its moment instead of stepping from the epoch, forward
// or back. The result is the same to the last bit as without it; it only
// saves the steps. The points are kept as they are reached (48 bytes for
// every 12 hours from the epoch). For one state and one thread at a time.
struct ResonanceSteps {
    std::vector<ResonancePoint> ahead;   // [k]: k steps after the epoch ([0] the epoch)
    std::vector<ResonancePoint> behind;  // [k]: k steps before it
};

// The same with the integrator carried on in `steps` (may be null).
Sgp4Result propagate(const Sgp4State& state, double minutesSinceEpoch, ResonanceSteps* steps);

// The same without the velocity, for a caller that needs only the position:
// the position and the error are those of propagate to the last bit (a
// moment whose velocity would not be finite fails here too); the velocity is
// left zero.
Sgp4Result propagatePosition(const Sgp4State& state, double minutesSinceEpoch,
                             ResonanceSteps* steps);

// Given a Julian date on the UT1 scale (the kit passes UTC); returns the
// Greenwich mean sidereal time in radians, 0..2 pi, by the IAU 1982 formula
// (Aoki et al., Astron. Astrophys. 105, 359, 1982) as the revision uses it.
double greenwichMeanSiderealRad(double julianDateUt1);

}  // namespace sgp4
