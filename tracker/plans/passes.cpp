#include "tracker/plans/passes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <variant>

#include "astro/astro.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/model/sgp4model.hpp"

// The search is exact without visiting every second because the line of sight
// cannot turn faster than the satellite's speed relative to the station divided
// by its range. From the model's bounds on that speed, on the acceleration and
// on the distances, each sample tells how many seconds must pass before e(t)
// can reach the minimum elevation (below it) or fall under it (above it):
// by the turn of the line of sight, by the elevation's curvature near the
// minimum, and far below it by the satellite's place (the central angle, the
// orbit's plane, the way round to the station). Every second skipped is proven
// on the same side, so each crossing found is the first second on the other
// side. The highest second of a pass lies between the samples around a
// sampled maximum.
//
// Samples come from the model's lean look, whose elevation lies within the
// model's tolerance of the exact one; a sample that close to the minimum is
// taken again from the exact look, and every bound subtracts the tolerance.
// The AOS, LOS and TCA seconds and their track points are the exact look's:
// the AOS and LOS are compared against the minimum, the TCA against its
// neighbours (where the lean look cannot tell them apart by more than twice
// the tolerance).

namespace tracker {

using namespace platform::literals;

namespace {

using astro::degToRad;
using astro::pi;
using astro::secondsPerDay;

// Earth radii; Kepler's third law for one revolution per day (42241 km) over the
// equatorial radius (6378.137 km, WGS 84); the bounds below allow 1 % either way,
// far more than the model's own constants differ from these
constexpr long double semiMajorAxisPerDayEr = 42241.0L / 6378.137L;
constexpr long double boundMargin = 0.01L;
// rad/s; the Earth's rotation, 360.9856 degrees per day (the sidereal rate)
constexpr long double earthRotationRadPerSecond = 360.9856L * degToRad / secondsPerDay;
// deg/day at one Earth radius, J2's node regression and largest perigee advance
// (9.964 and 4 x 4.982 degrees per day; Wertz), rounded up
constexpr long double nodeRateBoundDegPerDay = 10;
constexpr long double perigeeRateBoundDegPerDay = 20;
// The speed bound is raised by this share for what the terms above leave out
// (the rounding of the sums, the decay's second-order terms).
constexpr long double speedMargin = 0.05L;
// The acceleration bound is raised by this share, for the same reasons.
constexpr long double accelerationMargin = 0.25L;
// s; the reach of a step from the elevation's curvature (below), and the
// longest first step after which it is tried: far from the minimum the
// speed bound alone steps as far
constexpr std::array<double, 2> curvedReaches = {40, 80};
constexpr UtcSecond curvedFromStepSeconds = 20;
// degrees; the curvature bound is taken only where the elevation stays below
// this: it grows without bound towards the zenith
constexpr double curvedHighestDeg = 80;
// Earth radii (about 32 km); the least range the bounds assume, for sets whose
// perigee lies inside the Earth, so that the steps stay finite
constexpr double leastRangeEr = 0.005;
// s; the step where the bound gives nothing (a set that cannot be propagated)
constexpr UtcSecond unboundedStepSeconds = 60;
// s; no single step goes further than this (about a week)
constexpr double longestStepSeconds = 600000;

// How fast the line of sight can turn: the satellite's speed relative to the
// station (Earth-fixed) and the least ranges it can have, for one span.
struct MotionBound {
    bool valid = false;
    double speedErPerSecond = 0;
    double accelerationErPerSecond2 = 0;
    double planeTurnRadPerSecond = 0;
    double alongOrbitLeastRadPerSecond = 0;
    double alongOrbitMostRadPerSecond = 0;
    double stationTurnRadPerSecond = 0;
    double rangeBelowErFloor = 0;  // the least range at elevations below the minimum
    double rangeErFloor = 0;       // the least range at any elevation
    // rad/s; how fast the satellite's direction from the Earth's centre can turn
    double centralRateRadPerSecond = 0;
    // rad; the widest angle at the Earth's centre between station and satellite
    // at which the satellite can reach the minimum elevation (at its apogee)
    double visibleCentralAngleRad = 0;
};

// Given a mean motion (rev/day); the semi-major axis by Kepler's law, Earth radii.
double semiMajorAxisEr(double meanMotion) {
    // In double: the bounds allow far more than its rounding.
    const auto n = static_cast<double>(meanMotion);
    return semiMajorAxisPerDayEr / std::cbrt(n * n);
}

// Given the set and the span's first and last second; the envelope of the
// kit's model that holds throughout the span. The mean motion changes
// linearly with time, so its extremes lie at the span's ends.
OrbitEnvelope kitEnvelope(const ElementSet& set, UtcSecond first, UtcSecond last) {
    const long double e = set.eccentricity;
    if (!(e >= 0 && e < 1) || !(set.meanMotion > 0))
        return {};
    OrbitEnvelope envelope;
    const long double perigeeDay = perigeeDayNumber(set);
    long double meanMotionLeast = 0;
    long double meanMotionMost = 0;
    long double anomalyRateMost = 0;  // rev/day, the mean anomaly's rate n + 2 ndot t
    long double anomalyRateLeast = 0;
    bool firstEnd = true;
    for (UtcSecond second : {first, last}) {
        const long double day = static_cast<long double>(second) / secondsPerDay;
        if (!(perigeeRadiusEr(set, day) >= 1))
            envelope.belowSurface = true;
        const long double t = day - perigeeDay;
        long double n = set.meanMotion + set.decayRate * t;
        if (!(n > 1e-6L))
            n = 1e-6L;
        const long double signedRate = set.meanMotion + 2 * set.decayRate * t;
        const long double rate = std::fabs(signedRate);
        anomalyRateLeast = firstEnd ? signedRate : std::min(anomalyRateLeast, signedRate);
        meanMotionLeast = firstEnd ? n : std::min(meanMotionLeast, n);
        meanMotionMost = firstEnd ? n : std::max(meanMotionMost, n);
        anomalyRateMost = firstEnd ? rate : std::max(anomalyRateMost, rate);
        firstEnd = false;
    }
    const long double axisLeast = semiMajorAxisEr(meanMotionMost) * (1 - boundMargin);
    const long double axisMost = semiMajorAxisEr(meanMotionLeast) * (1 + boundMargin);
    envelope.leastRadiusEr = axisLeast * (1 - e);
    envelope.greatestRadiusEr = axisMost * (1 + e);
    // Along the orbit: fastest at perigee, a sqrt((1+e)/(1-e)) per radian of mean anomaly.
    const long double orbitSpeed =
        2 * pi * anomalyRateMost / secondsPerDay * axisMost * std::sqrt((1 + e) / (1 - e));
    // The orbit's shrinking under decay: da/dt = -2/3 a ndot / n.
    const long double decaySpeed =
        2.0L / 3 * axisMost * std::fabs(set.decayRate) / meanMotionLeast / secondsPerDay * (1 + e);
    // The frame turns with the Earth and the orbit with its node and perigee drift.
    const long double q =
        axisLeast * axisLeast * axisLeast * std::sqrt(axisLeast) * (1 - e * e) * (1 - e * e);
    const long double driftRadPerSecond =
        (nodeRateBoundDegPerDay + perigeeRateBoundDegPerDay) / q * degToRad / secondsPerDay;
    const long double turnSpeed =
        (earthRotationRadPerSecond + driftRadPerSecond) * envelope.greatestRadiusEr;
    envelope.speedErPerSecond = (orbitSpeed + decaySpeed + turnSpeed) * (1 + speedMargin);
    // The plane keeps its inclination and turns about the axis with the node's
    // regression against the Earth's rotation.
    envelope.planeTurnRadPerSecond =
        (earthRotationRadPerSecond + driftRadPerSecond) * (1 + speedMargin);
    envelope.stationTurnRadPerSecond = envelope.planeTurnRadPerSecond;
    // Along the plane: the true anomaly's rate, n (1 + e cos v)^2 / (1 - e^2)^1.5,
    // fastest at perigee and slowest at apogee, and the perigee's drift.
    const long double perigeeDriftRadPerSecond =
        perigeeRateBoundDegPerDay / q * degToRad / secondsPerDay;
    const long double perSecond = 2 * pi / secondsPerDay;
    envelope.alongOrbitMostRadPerSecond =
        (anomalyRateMost * perSecond * std::sqrt(1 + e) / ((1 - e) * std::sqrt(1 - e)) +
         perigeeDriftRadPerSecond) *
        (1 + speedMargin);
    const long double leastAlong =
        (anomalyRateLeast * perSecond * std::sqrt(1 - e) / ((1 + e) * std::sqrt(1 + e)) -
         perigeeDriftRadPerSecond) *
        (1 - speedMargin);
    envelope.alongOrbitLeastRadPerSecond = std::max(0.0L, leastAlong);
    // The acceleration in the Earth's frame: Kepler's gravity at the perigee (mu
    // from the one-day orbit's axis), raised for a mean anomaly that runs ahead
    // of the mean motion under decay; Coriolis and centrifugal terms of the
    // frame's turning; the decay's own terms (the anomaly's acceleration, the
    // axis's change and its effect on the drift).
    constexpr long double dayRad = 2 * pi / secondsPerDay;
    const long double mu =
        dayRad * dayRad * semiMajorAxisPerDayEr * semiMajorAxisPerDayEr * semiMajorAxisPerDayEr;
    const long double runAhead = std::max(1.0L, anomalyRateMost / meanMotionLeast);
    const long double frameRate = earthRotationRadPerSecond + driftRadPerSecond;
    const long double alongOrbit = std::sqrt((1 + e) / (1 - e)) * (1 + e);
    const long double gravity =
        mu / (envelope.leastRadiusEr * envelope.leastRadiusEr) * runAhead * runAhead;
    const long double frameTerms = 2 * frameRate * envelope.speedErPerSecond +
                                   frameRate * frameRate * envelope.greatestRadiusEr;
    const long double decayShare = std::fabs(set.decayRate) / meanMotionLeast / secondsPerDay;
    const long double decayTerms =
        4 * pi * std::fabs(set.decayRate) / (secondsPerDay * secondsPerDay) * axisMost *
            alongOrbit +
        2 * decaySpeed * dayRad * anomalyRateMost * alongOrbit +
        10.0L / 9 * axisMost * decayShare * decayShare * (1 + e) +
        driftRadPerSecond * 3.5L * decayShare * envelope.greatestRadiusEr;
    envelope.accelerationErPerSecond2 =
        (gravity + frameTerms + decayTerms) * (1 + accelerationMargin);
    envelope.valid = std::isfinite(envelope.speedErPerSecond) && envelope.speedErPerSecond > 0 &&
                     std::isfinite(envelope.accelerationErPerSecond2) &&
                     std::isfinite(envelope.leastRadiusEr) &&
                     std::isfinite(envelope.greatestRadiusEr);
    return envelope;
}

// Given an envelope and the minimum elevation (degrees); the bounds on the
// line of sight's turning that hold throughout its span.
MotionBound motionBound(const OrbitEnvelope& envelope, double minElevationDeg) {
    if (!envelope.valid)
        return {};
    const double perigeeEr = envelope.leastRadiusEr;
    const double apogeeEr = envelope.greatestRadiusEr;
    MotionBound bound;
    bound.speedErPerSecond = envelope.speedErPerSecond;
    bound.accelerationErPerSecond2 = envelope.accelerationErPerSecond2;
    bound.planeTurnRadPerSecond = envelope.planeTurnRadPerSecond;
    bound.alongOrbitLeastRadPerSecond = envelope.alongOrbitLeastRadPerSecond;
    bound.alongOrbitMostRadPerSecond = envelope.alongOrbitMostRadPerSecond;
    bound.stationTurnRadPerSecond = envelope.stationTurnRadPerSecond;
    bound.rangeErFloor = std::max(perigeeEr - 1, leastRangeEr);
    // Seen at elevation h from the surface, a satellite at radius r is at range
    // sqrt(r^2 - cos^2 h) - sin h, which shrinks as h grows and as r shrinks.
    const double h = minElevationDeg * degToRad;
    const double underRoot = perigeeEr * perigeeEr - std::cos(h) * std::cos(h);
    const double rangeAtMinimum = underRoot > 0 ? std::sqrt(underRoot) - std::sin(h) : 0;
    bound.rangeBelowErFloor = std::max(rangeAtMinimum, bound.rangeErFloor);
    // Station, Earth's centre and satellite (radius r, elevation h) make a triangle
    // whose angle at the centre is 90 deg - h - asin(cos h / r); the widest is at the apogee.
    // Only for an orbit above the ground throughout: the triangle needs r >= 1.
    bound.centralRateRadPerSecond = perigeeEr >= 1 ? bound.speedErPerSecond / perigeeEr : 0;
    bound.visibleCentralAngleRad = pi / 2 - h - std::asin(std::min(1.0, std::cos(h) / apogeeEr)) +
                                   static_cast<double>(envelope.visibleAngleSlackRad);
    bound.valid = std::isfinite(bound.rangeBelowErFloor);
    return bound;
}

// One look at a second: from the lean look (margin the lean tolerance) or from
// the exact one (margin 0, and its track point).
struct Sample {
    UtcSecond second = 0;
    long double elevationDeg = 0;
    long double marginDeg = 0;   // how far the exact elevation may lie from elevationDeg
    double rangeEr = 0;          // from the station
    double centralAngleRad = 0;  // between station and satellite at the Earth's centre
    double eastShare = 0;        // of the unit vector towards the satellite
    double northShare = 0;
    double planeAngleRad = 0;       // the station's from the orbit's plane; 0: not known
    double aheadAlongOrbitRad = 0;  // the station's foot on the plane ahead; 0: not known
    double rateDegPerSecond = std::numeric_limits<double>::quiet_NaN();  // where asked and known
    std::optional<TrackPoint> exact;  // the exact look's point, where it was taken
};

// The elevation the search compares at a second: the lean one, or the exact
// one where the lean look cannot answer.
struct Height {
    UtcSecond second = 0;
    long double elevationDeg = 0;
    long double marginDeg = 0;
    bool known = false;
};

constexpr std::size_t recentHeightCount = 8;

struct Search {
    const PassModel& model;
    long double minElevationDeg;
    MotionBound bound;
    mutable std::array<Height, recentHeightCount> recentHeights{};
    // where the passes are to say whether they cross a rotor's stop
    const RotorTravel* travel = nullptr;
};

Sample exactSample(const Search& search, UtcSecond second) {
    const Sighting sight = search.model.exact(second);
    Sample sample;
    sample.second = second;
    sample.elevationDeg = sight.point.elevationDeg;
    sample.exact = sight.point;
    // The distances, angles and direction in double, as the lean look gives
    // them to the same bounds; only the elevation keeps the exact value.
    const auto h = static_cast<double>(sight.point.elevationDeg * degToRad);
    const auto radiusEr = static_cast<double>(sight.radiusEr);
    const double cosH = std::cos(h);
    const double sinH = std::sin(h);
    const double underRoot = radiusEr * radiusEr - cosH * cosH;
    sample.rangeEr = (underRoot > 0 ? std::sqrt(underRoot) : 0) - sinH;
    sample.centralAngleRad =
        static_cast<double>(pi) / 2 - h - std::asin(std::min(1.0, cosH / std::max(radiusEr, 1.0)));
    const auto az = static_cast<double>(sight.point.azimuthDeg * degToRad);
    sample.eastShare = cosH * std::sin(az);
    sample.northShare = cosH * std::cos(az);
    return sample;
}

// The lean look at `second`, or the exact one where the lean cannot answer;
// with the elevation's rate where `withRate` and the model gives it.
Sample leanSample(const Search& search, UtcSecond second, bool withPlace = false,
                  bool withRate = false) {
    const LeanLook look = search.model.lean(second, withPlace, withRate);
    if (!std::isfinite(look.elevationDeg) || !std::isfinite(look.rangeEr))
        return exactSample(search, second);
    Sample sample;
    sample.second = second;
    sample.elevationDeg = look.elevationDeg;
    sample.marginDeg = search.model.leanToleranceDeg;
    sample.rangeEr = look.rangeEr;
    sample.centralAngleRad = look.centralAngleRad;
    sample.eastShare = look.eastShare;
    sample.northShare = look.northShare;
    sample.planeAngleRad = std::isfinite(look.planeAngleRad) ? look.planeAngleRad : 0;
    sample.aheadAlongOrbitRad =
        std::isfinite(look.aheadAlongOrbitRad) ? look.aheadAlongOrbitRad : 0;
    sample.rateDegPerSecond = look.elevationRateDegPerSecond;
    return sample;
}

// The look at `second` that tells on which side of the minimum it lies: the
// lean one where it is clear of the minimum by more than its margin, else the exact one.
Sample sampleAt(const Search& search, UtcSecond second, bool withPlace = false,
                bool withRate = false) {
    const Sample sample = leanSample(search, second, withPlace, withRate);
    if (std::fabs(sample.elevationDeg - search.minElevationDeg) <= sample.marginDeg) {
        // The rate is the model's at this second either way.
        Sample exact = exactSample(search, second);
        exact.rateDegPerSecond = sample.rateDegPerSecond;
        return exact;
    }
    return sample;
}

// A sample of sampleAt: at or above the minimum.
bool isUp(const Search& search, const Sample& sample) {
    return sample.elevationDeg >= search.minElevationDeg;
}

// The sample with its exact point, taken now if it was lean.
Sample exactOf(const Search& search, const Sample& sample) {
    return sample.exact ? sample : exactSample(search, sample.second);
}

// Given a sample, a floor under the range (Earth radii) and an angle (degrees);
// returns a time (s) within which the line of sight turns by less than the
// angle. The station stands still in the Earth's frame, so the shortest way to
// a direction that far from the present one is straight to the cone of that
// half-angle around it: R sin(angle) away, or, where the cone's nearest point
// lies inside the floor, the straight line to the cone at the floor (law of
// cosines). The satellite covers no more than the speed bound in a second.
// An empty time where nothing is known.
std::optional<double> secondsToTurn(const Search& search, const Sample& sample, double floorEr,
                                    double angleDeg) {
    const double v = search.bound.speedErPerSecond;
    if (!search.bound.valid || !std::isfinite(sample.elevationDeg) ||
        !std::isfinite(sample.rangeEr))
        return std::nullopt;
    if (!(angleDeg > 0))
        return 0;
    const double angle = static_cast<double>(std::min<double>(angleDeg * degToRad, pi));
    const auto range = std::max(sample.rangeEr, static_cast<double>(floorEr));
    const auto floor = static_cast<double>(floorEr);
    const double cosAngle = std::cos(angle);
    const double way = range * cosAngle >= floor
                           ? range * std::sin(angle)
                           : std::sqrt(std::max(0.0, range * range + floor * floor -
                                                         2 * range * floor * cosAngle));
    // A hair less, for the rounding of the sums above.
    return std::min(way / v * (1 - 1e-9), longestStepSeconds);
}

// Near the minimum the speed bound steps ever shorter, as the range does not
// shrink to nothing. There the elevation's curvature bounds it better: with
// u the unit vector to the satellite, R the range, V and A the bounds on the
// speed and acceleration in the Earth's frame, |u''| <= A/R + 3 V^2/R^2, and
// e = asin(u . up) gives |e''| <= (A/R + 4 V^2/R^2) / cos e. From the slope
// (the model's own rate within its tolerance, or else the lean slope over one
// second, within K/2 + 2 margins of e'), e(t) lies within K t^2 / 2 of its
// tangent for the reach of the step.
// Given a sample, the direction (+1 or -1) and whether the sample is above
// the minimum; returns a time (s) within which e stays on the sample's side.
std::optional<double> curvedSeconds(const Search& search, const Sample& sample, int direction,
                                    bool above) {
    const MotionBound& bound = search.bound;
    if (!bound.valid || !std::isfinite(sample.rangeEr))
        return std::nullopt;
    const double v = bound.speedErPerSecond;
    // The slope: the model's rate where the sample has it, else from the
    // lean look one second on (within K/2 of e' more).
    const bool rated = std::isfinite(sample.rateDegPerSecond);
    double slope = 0;
    double marginsSlack = 0;
    if (rated) {
        slope = direction * sample.rateDegPerSecond;
        marginsSlack = search.model.leanRateToleranceDegPerSecond;
    } else {
        const Sample beside = leanSample(search, sample.second + direction);
        if (!std::isfinite(beside.elevationDeg))
            return std::nullopt;
        marginsSlack = sample.marginDeg + beside.marginDeg;
        slope = beside.elevationDeg - sample.elevationDeg;
    }
    // Each reach bounds K over its own span: a longer one takes a range that
    // may have shrunk further, a shorter one steps no further than itself.
    // The longest step that one of them allows.
    std::optional<double> best;
    for (const double reach : curvedReaches) {
        if (!rated && reach != curvedReaches.front())
            break;
        // (in double throughout: the bound has room for far more than its rounding)
        constexpr auto radPerDeg = static_cast<double>(degToRad);
        const double leastRange = std::max(sample.rangeEr - v * reach, bound.rangeErFloor);
        const auto highestDeg =
            static_cast<double>(std::fabs(sample.elevationDeg) + sample.marginDeg) +
            v * reach / leastRange / radPerDeg;
        if (!(highestDeg < curvedHighestDeg))
            continue;
        const double k =
            (bound.accelerationErPerSecond2 / leastRange + 4 * v * v / (leastRange * leastRange)) /
            std::cos(highestDeg * radPerDeg) / radPerDeg;
        const double slopeSlack = marginsSlack + (rated ? 0 : k / 2);
        double seconds = 0;
        if (above) {
            // e(t) >= c0 + c1 t - k t^2 / 2 stays at or above the minimum.
            const double c0 = sample.elevationDeg - sample.marginDeg - search.minElevationDeg;
            const double c1 = slope - slopeSlack;
            if (c0 < 0)
                return std::nullopt;
            seconds = (c1 + std::sqrt(c1 * c1 + 2 * k * c0)) / k;
        } else {
            // e(t) <= c0 + c1 t + k t^2 / 2 stays below the minimum.
            const double c0 = sample.elevationDeg + sample.marginDeg - search.minElevationDeg;
            const double c1 = slope + slopeSlack;
            if (!(c0 < 0))
                return std::nullopt;
            seconds = (-c1 + std::sqrt(c1 * c1 - 2 * k * c0)) / k;
        }
        if (!std::isfinite(seconds))
            continue;
        const double step = std::min(seconds * (1 - 1e-9), reach);
        if (!best || step > *best)
            best = step;
        // A longer reach only bounds K higher: it steps further only where
        // this one stopped at its reach.
        if (seconds * (1 - 1e-9) < reach)
            break;
    }
    return best;
}

// Once past the station, a satellite comes back only after going round: the
// station's angle from the plane (b) and its foot's angle ahead along the
// orbit (d) make a right spherical triangle with the central angle c, so
// cos c = cos b cos d, and c within the widest visible angle needs d within
// it too. The satellite moves along the plane no slower and no faster than
// the envelope says; the foot moves against it by the station's turn over
// cos b. While the satellite gains on the foot, d only shrinks, at no more
// than the sum of the two; so from beyond the widest angle behind the foot,
// the satellite must first come round to the widest angle ahead of it. The step is held to where b
// can have grown by planeReachRad.
double secondsAlongOrbit(const Search& search, const Sample& sample) {
    // rad; how far b may grow within the step, and the widest b it is taken for
    constexpr double planeReachRad = 20 * degToRad;
    constexpr double widestPlaneRad = 60 * degToRad;
    const MotionBound& bound = search.bound;
    const double visible = bound.visibleCentralAngleRad;
    if (!(bound.alongOrbitLeastRadPerSecond > 0) || !(bound.planeTurnRadPerSecond > 0) ||
        !(visible < pi / 2) || sample.aheadAlongOrbitRad <= 0 ||
        !(sample.planeAngleRad + planeReachRad < widestPlaneRad))
        return 0;
    const double footRate =
        bound.stationTurnRadPerSecond / std::cos(sample.planeAngleRad + planeReachRad);
    if (!(bound.alongOrbitLeastRadPerSecond > footRate))
        return 0;
    // Within the widest angle behind the foot, the satellite has not left yet.
    const double margin = sample.marginDeg * degToRad;
    const double ahead = sample.aheadAlongOrbitRad - visible - margin;
    if (!(ahead > 0) || !(sample.aheadAlongOrbitRad < 2 * pi - visible - margin))
        return 0;
    const double seconds = ahead / (bound.alongOrbitMostRadPerSecond + footRate);
    return std::min(
        {seconds * (1 - 1e-9), planeReachRad / bound.planeTurnRadPerSecond, longestStepSeconds});
}

// Whether the curvature is asked after a step this long: with the rate at
// hand it costs nothing and may step further up to its longest reach;
// without, only where the speed bound steps short.
bool triesCurvature(const Sample& sample, UtcSecond step) {
    if (std::isfinite(sample.rateDegPerSecond))
        return step < static_cast<UtcSecond>(curvedReaches.back());
    return step < curvedFromStepSeconds;
}

// Seconds from a sample below the minimum to the next second that may reach it.
// Two bounds, the larger step taken: the line of sight must turn up to the
// minimum, and the satellite's direction from the Earth's centre must come
// within the widest angle from which it can be seen that high.
UtcSecond stepBelow(const Search& search, const Sample& sample) {
    const std::optional<double> t =
        secondsToTurn(search, sample, search.bound.rangeBelowErFloor,
                      search.minElevationDeg - sample.elevationDeg - sample.marginDeg);
    // Without a bound on the motion (SGP4 has no envelope) a longer step could
    // pass over the rise: every second is looked at.
    if (!t)
        return search.bound.valid ? unboundedStepSeconds : 1;
    double seconds = *t;
    const double wideBy =
        sample.centralAngleRad - search.bound.visibleCentralAngleRad - sample.marginDeg * degToRad;
    if (wideBy > 0 && search.bound.centralRateRadPerSecond > 0)
        seconds =
            std::max(seconds, std::min(wideBy / search.bound.centralRateRadPerSecond * (1 - 1e-9),
                                       longestStepSeconds));
    // The satellite stays in its orbit's plane, so it is no closer to the
    // station's direction than the plane is; the plane turns slowly.
    const double planeWideBy =
        sample.planeAngleRad - search.bound.visibleCentralAngleRad - sample.marginDeg * degToRad;
    if (planeWideBy > 0 && search.bound.planeTurnRadPerSecond > 0)
        seconds = std::max(seconds,
                           std::min(planeWideBy / search.bound.planeTurnRadPerSecond * (1 - 1e-9),
                                    longestStepSeconds));
    seconds = std::max(seconds, secondsAlongOrbit(search, sample));
    UtcSecond step = std::max<UtcSecond>(1, static_cast<UtcSecond>(std::ceil(seconds)));
    if (triesCurvature(sample, step))
        if (const std::optional<double> curved = curvedSeconds(search, sample, +1, false))
            step = std::max(step, static_cast<UtcSecond>(std::ceil(*curved)));
    return step;
}

// Seconds from a sample above the minimum to the next second that may fall
// below it, in `direction`.
UtcSecond stepAbove(const Search& search, const Sample& sample, int direction) {
    const std::optional<double> t =
        secondsToTurn(search, sample, search.bound.rangeErFloor,
                      sample.elevationDeg - sample.marginDeg - search.minElevationDeg);
    if (!t)
        return 1;
    UtcSecond step = static_cast<UtcSecond>(std::floor(*t)) + 1;
    if (triesCurvature(sample, step))
        if (const std::optional<double> curved = curvedSeconds(search, sample, direction, true))
            step = std::max(step, static_cast<UtcSecond>(std::floor(*curved)) + 1);
    return step;
}

// Whether a step this short says that the minimum is near, where the next
// step will ask the curvature and the sample should bring the rate along.
bool nearCrossing(UtcSecond step) {
    return step < static_cast<UtcSecond>(curvedReaches.back());
}

// Where a run of seconds above the minimum ends, followed from a sample in it.
struct RunEnd {
    Sample last;                  // the run's last second within the limit, exact
    std::optional<Sample> after;  // the first second below beyond it; empty at the limit
};

// Follows the run from `from` (above) in `direction` (+1 or -1) up to `limit`,
// adding every sample taken to `samples`.
RunEnd followRun(const Search& search, const Sample& from, int direction, UtcSecond limit,
                 std::vector<Sample>& samples) {
    Sample current = from;
    while (current.second != limit) {
        const UtcSecond step = stepAbove(search, current, direction);
        UtcSecond next = current.second + direction * step;
        if ((next - limit) * direction > 0)
            next = limit;
        Sample sample = sampleAt(search, next, false, nearCrossing(step));
        if (!isUp(search, sample)) {
            // The first second below starts the search for the next rise, which
            // steps by the place's angles too.
            if (!sample.exact)
                sample = sampleAt(search, next, true);
            // Every second between current and next is above: the run ends just before next.
            const UtcSecond lastSecond = next - direction;
            const Sample last = lastSecond == current.second ? exactOf(search, current)
                                                             : exactSample(search, lastSecond);
            samples.push_back(last);
            return {last, sample};
        }
        samples.push_back(sample);
        current = sample;
    }
    return {exactOf(search, current), std::nullopt};
}

// The first second in (from, endSecond) that reaches the minimum, from a sample below it.
std::optional<Sample> nextRise(const Search& search, const Sample& from, UtcSecond endSecond) {
    Sample current = from;
    while (true) {
        const UtcSecond step = stepBelow(search, current);
        const UtcSecond next = current.second + step;
        if (next >= endSecond)
            return std::nullopt;
        current = sampleAt(search, next, true, nearCrossing(step));
        if (isUp(search, current))
            return exactOf(search, current);
    }
}

Height heightAt(const Search& search, UtcSecond second) {
    // The peak's search and its climb look at the same few seconds again.
    Height& kept = search.recentHeights[static_cast<std::size_t>(second) % recentHeightCount];
    if (kept.known && kept.second == second)
        return kept;
    const Sample sample = leanSample(search, second);
    kept = {second, sample.elevationDeg, sample.marginDeg, true};
    return kept;
}

// The second nearest the top of the parabola through three looks (seconds
// a < b < c), kept within [lo, hi]; empty where the three do not bend down.
std::optional<UtcSecond> parabolaTop(UtcSecond a, long double ea, UtcSecond b, long double eb,
                                     UtcSecond c, long double ec, UtcSecond lo, UtcSecond hi) {
    const auto ta = static_cast<long double>(a - b);
    const auto tc = static_cast<long double>(c - b);
    // e(t) = eb + p t + r t^2 through the three, t from b; the top at -p / (2 r).
    const long double r = ((ea - eb) / ta - (ec - eb) / tc) / (ta - tc);
    const long double p = (ea - eb) / ta - r * ta;
    if (!(r < 0))
        return std::nullopt;
    const long double top = -p / (2 * r);
    if (!std::isfinite(top) || lo > hi)
        return std::nullopt;
    const long double at = std::clamp(static_cast<long double>(b) + top,
                                      static_cast<long double>(lo), static_cast<long double>(hi));
    return std::clamp<UtcSecond>(std::llround(at), lo, hi);
}

// Given three seconds around `guess` looked at; whether the guess is the
// highest of the three by more than their margins: then, as e(t) has one
// maximum within the span, the highest lean second there (within twice the
// margin), and else on which side of it the maximum lies (+1, -1; 0 where the
// looks cannot tell).
struct TopCheck {
    bool top = false;
    int side = 0;
};
TopCheck checkTop(const Height& before, const Height& at, const Height& after) {
    const bool beforeLower =
        before.elevationDeg < at.elevationDeg - (before.marginDeg + at.marginDeg);
    const bool afterLower = after.elevationDeg < at.elevationDeg - (after.marginDeg + at.marginDeg);
    if (beforeLower && afterLower)
        return {true, 0};
    if (beforeLower && after.elevationDeg > at.elevationDeg + after.marginDeg + at.marginDeg)
        return {false, +1};
    if (afterLower && before.elevationDeg > at.elevationDeg + before.marginDeg + at.marginDeg)
        return {false, -1};
    return {};
}

// The highest lean second within [from, to] around a maximum of e(t) there: a
// golden-section search on whole seconds, each step keeping one look and
// placing the next symmetric to it; the last few seconds are looked at one by
// one. Two looks closer than their margins keep the seconds between them, so
// the second found is at most twice the margin below the highest.
Height goldenPeakBetween(const Search& search, UtcSecond from, UtcSecond to) {
    // 1 - 1 / golden ratio
    constexpr long double goldenCut = 0.38196601125L;
    UtcSecond lo = from;
    UtcSecond hi = to;
    std::optional<Height> kept;
    while (hi - lo > 3) {
        Height a;
        Height b;
        if (kept) {
            UtcSecond mirror = lo + hi - kept->second;
            if (mirror == kept->second)
                mirror = kept->second + 1 < hi ? kept->second + 1 : kept->second - 1;
            const Height placed = heightAt(search, mirror);
            a = placed.second < kept->second ? placed : *kept;
            b = placed.second < kept->second ? *kept : placed;
        } else {
            const auto cut =
                std::max<UtcSecond>(1, std::llround(static_cast<long double>(hi - lo) * goldenCut));
            a = heightAt(search, lo + cut);
            b = heightAt(search, std::max(hi - cut, lo + cut + 1));
        }
        const long double near = a.marginDeg + b.marginDeg;
        if (a.elevationDeg < b.elevationDeg - near) {
            lo = a.second;
            kept = b;
        } else if (a.elevationDeg > b.elevationDeg + near) {
            hi = b.second;
            kept = a;
        } else {
            lo = a.second;
            hi = b.second;
            kept.reset();
        }
        // A kept look on an end leaves no room for its mirror: look afresh.
        if (kept && (kept->second <= lo || kept->second >= hi))
            kept.reset();
    }
    Height best = heightAt(search, lo);
    for (UtcSecond s = lo + 1; s <= hi; ++s) {
        const Height h = heightAt(search, s);
        if (h.elevationDeg > best.elevationDeg)
            best = h;
    }
    return best;
}

// The highest lean second between the looks before and after `middle`, as
// goldenPeakBetween finds it, sooner: the top of the parabola through the
// three looks, checked against its neighbours; where it is not the top, the
// parabola through those three seconds points again, once; then the golden
// section over what is left.
Height leanPeakBetween(const Search& search, const Sample& before, const Sample& middle,
                       const Sample& after) {
    UtcSecond from = before.second;
    UtcSecond to = after.second;
    if (to - from > 3 && before.second < middle.second && middle.second < after.second) {
        std::optional<UtcSecond> guess =
            parabolaTop(before.second, before.elevationDeg, middle.second, middle.elevationDeg,
                        after.second, after.elevationDeg, from + 1, to - 1);
        for (int round = 0; round < 2 && guess; ++round) {
            const Height down = heightAt(search, *guess - 1);
            const Height at = heightAt(search, *guess);
            const Height up = heightAt(search, *guess + 1);
            const TopCheck check = checkTop(down, at, up);
            if (check.top)
                return at;
            if (check.side > 0)
                from = std::max(from, *guess);
            else if (check.side < 0)
                to = std::min(to, *guess);
            else
                break;
            if (to - from <= 3)
                break;
            guess = parabolaTop(down.second, down.elevationDeg, at.second, at.elevationDeg,
                                up.second, up.elevationDeg, from + 1, to - 1);
        }
    }
    return goldenPeakBetween(search, from, to);
}

// The highest exact second within [from, to], climbed to from `start`: the
// first of equal seconds.
TrackPoint climbExact(const Search& search, UtcSecond start, UtcSecond from, UtcSecond to) {
    TrackPoint best = search.model.exact(start).point;
    // Both neighbours lower than `start` by more than the margins in the lean
    // look: lower in the exact look too, and `start` is the top.
    const long double jitter = search.model.exactJitterDeg;
    const Height here = heightAt(search, start);
    auto clearlyLower = [&](UtcSecond s) {
        if (s < from || s > to)
            return true;
        const Height h = heightAt(search, s);
        return h.elevationDeg + h.marginDeg + 2 * jitter < here.elevationDeg - here.marginDeg;
    };
    if (clearlyLower(start - 1) && clearlyLower(start + 1))
        return best;
    bool moved = false;
    while (best.second < to) {
        const TrackPoint next = search.model.exact(best.second + 1).point;
        if (!(next.elevationDeg > best.elevationDeg))
            break;
        best = next;
        moved = true;
    }
    while (!moved && best.second > from) {
        const TrackPoint before = search.model.exact(best.second - 1).point;
        if (!(before.elevationDeg >= best.elevationDeg))
            break;
        best = before;
    }
    if (!(jitter > 0))
        return best;
    // A top that wavers by the jitter may hold a higher second a little
    // further on: beyond the first second on each side more than twice the
    // jitter below the climbed one, the smooth part falls away and none is.
    const long double floor = best.elevationDeg - 2 * jitter;
    const TrackPoint climbed = best;
    for (const int direction : {-1, +1}) {
        for (UtcSecond s = climbed.second + direction; s >= from && s <= to; s += direction) {
            const TrackPoint point = search.model.exact(s).point;
            if (!(point.elevationDeg >= floor))
                break;
            if (point.elevationDeg > best.elevationDeg ||
                (point.elevationDeg == best.elevationDeg && point.second < best.second))
                best = point;
        }
    }
    return best;
}

// The highest of the seconds from the first sample's to the last's (samples
// sorted by second), the first one on a tie: every sample higher than its
// neighbours brackets a maximum of e(t), searched between them in the lean
// look; each that may be the highest is then climbed to in the exact look.
TrackPoint highestSecond(const Search& search, const std::vector<Sample>& samples) {
    struct Peak {
        Height lean;
        UtcSecond from = 0;
        UtcSecond to = 0;
    };
    std::vector<Peak> peaks;
    const std::size_t last = samples.size() - 1;
    long double highest = -std::numeric_limits<long double>::infinity();
    for (std::size_t i = 0; i <= last; ++i) {
        const long double e = samples[i].elevationDeg;
        const long double near = samples[i].marginDeg;
        const bool aboveBefore =
            i == 0 || e + near + samples[i - 1].marginDeg >= samples[i - 1].elevationDeg;
        const bool aboveAfter =
            i == last || e + near + samples[i + 1].marginDeg >= samples[i + 1].elevationDeg;
        if (!aboveBefore || !aboveAfter)
            continue;
        Peak peak;
        peak.from = samples[i == 0 ? 0 : i - 1].second;
        peak.to = samples[i == last ? last : i + 1].second;
        peak.lean = leanPeakBetween(search, samples[i == 0 ? 0 : i - 1], samples[i],
                                    samples[i == last ? last : i + 1]);
        if (samples[i].elevationDeg > peak.lean.elevationDeg)
            peak.lean = {samples[i].second, samples[i].elevationDeg, samples[i].marginDeg, true};
        highest = std::max(highest, peak.lean.elevationDeg - peak.lean.marginDeg);
        peaks.push_back(peak);
    }
    std::optional<TrackPoint> best;
    for (const Peak& peak : peaks) {
        // Below the highest by more than the margins and the search's slack: never the highest.
        if (peak.lean.elevationDeg + 3 * peak.lean.marginDeg + 2 * search.model.exactJitterDeg <
            highest)
            continue;
        const TrackPoint point = climbExact(search, peak.lean.second, peak.from, peak.to);
        if (!best || point.elevationDeg > best->elevationDeg ||
            (point.elevationDeg == best->elevationDeg && point.second < best->second))
            best = point;
    }
    return best ? *best : exactOf(search, samples.front()).exact.value();
}

std::vector<Sample> sortedUnique(std::vector<Sample> samples) {
    const auto earlier = [](const Sample& a, const Sample& b) { return a.second < b.second; };
    // A run followed forwards comes in order already.
    if (!std::is_sorted(samples.begin(), samples.end(), earlier))
        std::sort(samples.begin(), samples.end(), earlier);
    samples.erase(
        std::unique(samples.begin(), samples.end(),
                    [](const Sample& a, const Sample& b) { return a.second == b.second; }),
        samples.end());
    return samples;
}

bool crossesAnyStop(const Search& search, UtcSecond first, UtcSecond last,
                    const RotorTravel& travel, const std::vector<Sample>& known);

// A pass from its samples and its run's ends (exact samples).
Pass passFrom(const Search& search, std::vector<Sample> samples, const Sample& first,
              bool firstKnown, const Sample& last, bool lastKnown) {
    // The run's ends where they belong, the first before the rest.
    samples.insert(samples.begin(), first);
    samples.push_back(last);
    samples = sortedUnique(std::move(samples));
    Pass pass;
    pass.firstSecond = first.second;
    pass.lastSecond = last.second;
    if (search.travel)
        pass.crossesStop =
            crossesAnyStop(search, pass.firstSecond, pass.lastSecond, *search.travel, samples);
    if (firstKnown)
        pass.aos = first.exact;
    if (lastKnown)
        pass.los = last.exact;
    pass.tca = highestSecond(search, samples);
    return pass;
}

// The seconds a search over a span follows: from `earliest` to `latest`, the
// span itself ending before `endSecond`.
struct FollowedSpan {
    UtcSecond endSecond = 0;
    UtcSecond earliest = 0;
    UtcSecond latest = 0;
};

FollowedSpan followedSpan(UtcSecond startSecond, UtcSecond windowSeconds) {
    const UtcSecond endSecond = startSecond + std::max<UtcSecond>(windowSeconds, 1);
    return {endSecond, startSecond - passFollowSeconds, endSecond - 1 + passFollowSeconds};
}

// The search of findPasses; with `firstOnly` it stops after the first pass.
PassList searchPasses(const PassModel& model, UtcSecond startSecond, UtcSecond windowSeconds,
                      long double minElevationDeg, bool firstOnly,
                      const RotorTravel* travel = nullptr) {
    // Named values, not a structured binding: clang 14 takes none into a lambda.
    const FollowedSpan span = followedSpan(startSecond, windowSeconds);
    const UtcSecond endSecond = span.endSecond;
    const UtcSecond earliest = span.earliest;
    const UtcSecond latest = span.latest;
    const OrbitEnvelope envelope = model.envelope(earliest, latest);
    PassList list;
    if (envelope.belowSurface) {
        list.outcome = PassOutcome::BelowSurface;
        return list;
    }
    Search search{model, minElevationDeg, motionBound(envelope, minElevationDeg)};
    search.travel = travel;
    Sample current = sampleAt(search, startSecond, true);
    if (isUp(search, current)) {
        std::vector<Sample> samples;
        const RunEnd back = followRun(search, current, -1, earliest, samples);
        const RunEnd ahead = followRun(search, current, +1, latest, samples);
        samples.push_back(current);
        if (!back.after && !ahead.after) {
            // Up throughout: the highest second of the span asked for, not of the whole run.
            std::erase_if(samples, [&](const Sample& s) {
                return s.second < startSecond || s.second >= endSecond;
            });
            samples.push_back(sampleAt(search, endSecond - 1));
            Pass pass;
            pass.firstSecond = earliest;
            pass.lastSecond = latest;
            samples = sortedUnique(std::move(samples));
            pass.tca = highestSecond(search, samples);
            if (search.travel)
                pass.crossesStop =
                    crossesAnyStop(search, startSecond, endSecond - 1, *search.travel, samples);
            list.outcome = PassOutcome::NeverSets;
            list.passes.push_back(pass);
            return list;
        }
        list.passes.push_back(passFrom(search, std::move(samples), back.last,
                                       back.after.has_value(), ahead.last,
                                       ahead.after.has_value()));
        if (!ahead.after || firstOnly) {
            list.outcome = PassOutcome::Passes;
            return list;
        }
        current = *ahead.after;
    }
    while (!(firstOnly && !list.passes.empty())) {
        const std::optional<Sample> rise = nextRise(search, current, endSecond);
        if (!rise)
            break;
        std::vector<Sample> samples;
        const RunEnd ahead = followRun(search, *rise, +1, latest, samples);
        list.passes.push_back(
            passFrom(search, std::move(samples), *rise, true, ahead.last, ahead.after.has_value()));
        if (!ahead.after)
            break;
        current = *ahead.after;
    }
    list.outcome = list.passes.empty() ? PassOutcome::NeverRises : PassOutcome::Passes;
    return list;
}

// From `first` to `last`, whether the azimuth passes `stopDeg` between two
// consecutive seconds. Two bounds, the longer step taken:
// - The stop's vertical plane: the line of sight must turn at least by its
//   angle from it before the azimuth can change sides of it, so the seconds up
//   to there lie on the side of the last look, and only the pair ending at the
//   next look may cross, where the side changes there.
// - The half-plane of azimuth stopDeg, zenith and nadir on its edge: within one
//   second the line of sight moves along an arc no longer than w = speed /
//   least range; where it keeps more than w from the half-plane, it keeps as
//   far from the zenith, so its azimuth runs less than half a turn in that
//   second and never through the stop. The seconds up to where it can have come
//   within w of the half-plane cannot cross, and the pair ending at the next
//   look cannot where that look lies 2 w or more from the half-plane.
// The pairs that may cross are judged on the exact track.
bool crossesOneStop(const Search& search, UtcSecond first, UtcSecond last, long double stopDeg,
                    const RotorTravel& travel, const std::vector<Sample>& known) {
    const long double sinStop = std::sin(stopDeg * degToRad);
    const long double cosStop = std::cos(stopDeg * degToRad);
    const long double secondArc =
        search.bound.valid ? search.bound.speedErPerSecond / search.bound.rangeErFloor : pi;
    // The sine of the angle from the stop's vertical plane, signed by the side.
    auto offPlane = [&](const Sample& sample) {
        return sample.eastShare * cosStop - sample.northShare * sinStop;
    };
    // rad; the angle from the half-plane: to its plane on the stop's side of
    // the perpendicular one, else to its edge
    // (in double, as the shares are: the margin covers far more than its rounding)
    auto fromHalfPlane = [&](const Sample& sample) {
        const auto off = static_cast<double>(offPlane(sample));
        const auto along =
            static_cast<double>(sample.eastShare * sinStop + sample.northShare * cosStop);
        const double sine = along >= 0 ? std::fabs(off) : std::sqrt(off * off + along * along);
        return std::asin(std::min(sine, 1.0)) - sample.marginDeg * degToRad;
    };
    auto stepFor = [&](const Sample& sample, long double angleDeg) {
        const std::optional<long double> t =
            secondsToTurn(search, sample, search.bound.rangeErFloor, angleDeg);
        return t ? std::max<UtcSecond>(1, static_cast<UtcSecond>(std::ceil(*t))) : UtcSecond{1};
    };
    // A look the search took already stands for a fresh one at its second:
    // a step may always end sooner than its bound allows.
    auto knownAt = [&known](UtcSecond second) -> const Sample* {
        const auto it =
            std::lower_bound(known.begin(), known.end(), second,
                             [](const Sample& look, UtcSecond s) { return look.second < s; });
        return it != known.end() && it->second == second ? &*it : nullptr;
    };
    // The furthest known look after `from` and at or before `to`.
    auto knownWithin = [&known](UtcSecond from, UtcSecond to) -> const Sample* {
        const auto it =
            std::upper_bound(known.begin(), known.end(), to,
                             [](UtcSecond s, const Sample& look) { return s < look.second; });
        if (it == known.begin())
            return nullptr;
        const Sample& before = *std::prev(it);
        return before.second > from ? &before : nullptr;
    };
    const Sample* firstKnown = knownAt(first);
    Sample current = firstKnown ? *firstKnown : leanSample(search, first);
    while (current.second < last) {
        const long double off = offPlane(current);
        const UtcSecond planeStep = stepFor(
            current, std::asin(std::min(std::fabs(static_cast<double>(off)), 1.0)) / degToRad -
                         current.marginDeg);
        const UtcSecond halfStep =
            stepFor(current, (fromHalfPlane(current) - secondArc) / degToRad);
        const bool byPlane = planeStep >= halfStep;
        UtcSecond next = std::min(current.second + std::max(planeStep, halfStep), last);
        const Sample* taken = knownWithin(current.second, next);
        if (taken)
            next = taken->second;
        const Sample sample = taken ? *taken : leanSample(search, next);
        bool mayCross = false;
        if (byPlane) {
            const long double sampleOff = offPlane(sample);
            const bool nearPlane = std::fabs(sampleOff) <= sample.marginDeg * degToRad ||
                                   std::fabs(off) <= current.marginDeg * degToRad;
            mayCross = (sampleOff < 0) != (off < 0) || nearPlane;
        } else {
            mayCross = !(fromHalfPlane(sample) >= 2 * secondArc);
        }
        if (mayCross) {
            const TrackPoint after = search.model.exact(next).point;
            const TrackPoint before = search.model.exact(next - 1).point;
            if (passCrossesStop({before, after}, travel))
                return true;
        }
        current = sample;
    }
    return false;
}

// Whether the azimuth from `first` to `last` passes one of the stops of
// `travel`, stepping by the `known` samples (sorted by second) where the
// steps reach them; the search's bound holds for any span within its own.
bool crossesAnyStop(const Search& search, UtcSecond first, UtcSecond last,
                    const RotorTravel& travel, const std::vector<Sample>& known) {
    if (last <= first)
        return false;
    for (long double stop : stopAzimuths(travel))
        if (crossesOneStop(search, first, last, stop, travel, known))
            return true;
    return false;
}

// SGP4's pass model. The search's figures come from the model's own state:
// the lean look from the same look as the exact one, the envelope from the
// osculating orbit at samples over the span, widened for what lies between
// them. Lengths in Earth radii (earthRadiusKm), as the search takes them.

// s; how far apart the envelope's samples lie. The osculating perigee and
// apogee change between them by the short-period terms (within one
// revolution), the slow lunar and solar terms (days and longer) and drag;
// the margins below hold the first two, the change from sample to sample
// the third.
constexpr UtcSecond sgp4EnvelopeStepSeconds = 6 * 3600;
// Er^3/s^2; the model's gravity constant (WGS 72, 398600.8 km^3/s^2)
constexpr double sgp4MuEr3PerS2 = sgp4::earthMuKm3PerS2 / (static_cast<double>(earthRadiusKm) *
                                                           static_cast<double>(earthRadiusKm) *
                                                           static_cast<double>(earthRadiusKm));
// The radii are widened by this share: the short-period terms move the
// osculating perigee of a low orbit by some 20 km (0.3 %), the lunar and
// solar periodics a deep-space orbit's by less; the station's place off the
// sphere (below) is held by it too.
constexpr double sgp4RadiusMargin = 0.01;
// The semi-latus rectum (the orbit's angular momentum) likewise, twice as wide.
constexpr double sgp4MomentumMargin = 0.02;
// The osculating perigee's speed and the angular rates at perigee and apogee
// are widened by this share between the samples, for the short-period terms
// (some 0.3 % in a low orbit, less in a deep-space one).
constexpr double sgp4ShortPeriodShare = 0.02;
// The speeds by this share again: SGP4's velocity is its own series, not the
// derivative of its position; over the bulletins' sets it follows the
// position's change to within 7e-4 of itself (highly eccentric orbits at
// perigee), far less for the rest. The rest is room.
constexpr double sgp4SpeedMargin = 0.03;
// 1/s^2; what the Moon and the Sun can add to the acceleration per Earth
// radius of distance: twice their tidal terms at their least distances
// (Moon 4902.8 km^3/s^2 at 356400 km, Sun 1.32712e11 km^3/s^2 at 1.471e8 km)
constexpr double lunarSolarPerSecond2 = 3.1e-13;
// rad per degree, exact, as the look angles take it
constexpr long double radPerDegExact = pi / 180;

// What the looks and the envelope of one set and one station share.
struct Sgp4Geometry {
    sgp4::Sgp4State state;
    // the station's place, its Earth-fixed position and the sines and
    // cosines of its latitude (geodetic) and longitude, as every look takes them
    sgp4::StationFrame frame;
    std::array<double, 3> stationUnit{};  // Earth-fixed, from the Earth's centre
    double stationRadiusEr = 1;
    double tiltRad = 0;  // between the geodetic zenith and the radius
    // The points a resonant orbit's integrator has reached: the same
    // results, fewer steps. A model is asked from one thread only.
    mutable sgp4::ResonanceSteps steps;
    // The last second asked and the model's state then: the search often
    // takes the exact look at the second it has just looked at leanly.
    mutable bool lastKnown = false;
    mutable UtcSecond lastSecond = 0;
    mutable Sgp4Moment last;
};

long double dayNumberOf(UtcSecond second) {
    return static_cast<long double>(second) / secondsPerDay;
}

// The search's sphere puts the station at one Earth radius with its zenith
// along the radius; on the ellipsoid it lies at radius rs with its zenith
// tilted by t from the radius. An elevation h there is at least h - t from
// the radius, and a satellite at radius r seen that high lies at most
// 90 deg - (h - t) - asin(rs cos(h - t) / r) from the station at the centre:
// beyond the sphere's 90 deg - h - asin(cos h / r) by no more than
// t + asin(1 / r) - asin((rs - t) / r) (cos(h - t) >= cos h - t), which
// grows as r shrinks. Given the station's radius (Earth radii), its tilt
// (rad) and the least radius of the satellite; returns that slack, with a
// thousandth of a degree for the rounding of the sums.
double ellipsoidSlackRad(double stationRadiusEr, double tiltRad, double leastRadiusEr) {
    const double r = std::max(leastRadiusEr, 1.0);
    const double slack = tiltRad + std::asin(std::min(1.0, 1 / r)) -
                         std::asin(std::clamp((stationRadiusEr - tiltRad) / r, 0.0, 1.0));
    return std::max(0.0, slack) + 1e-3 * static_cast<double>(degToRad);
}

// degrees; how far the lean look's elevation may lie from the exact look's.
// Both take the same formulas in double from the same state, the lean one
// with the station's figures made once and square roots for hypot: they part
// by the rounding of a few operations, some 1e-13 degrees.
constexpr long double sgp4LeanToleranceDeg = 1e-9L;
// degrees; how far SGP4's elevation wavers from second to second about its
// smooth course (the rounding of its double sums and of its Kepler solution):
// some 3e-8 degrees at the flat top of a deep-space pass, bounded here with
// room to spare.
constexpr long double sgp4ExactJitterDeg = 1e-6L;

Sgp4Geometry sgp4GeometryOf(const sgp4::Sgp4State& state, const Station& station) {
    Sgp4Geometry geometry;
    geometry.state = state;
    geometry.frame = sgp4::stationFrameOf(sgp4StationPlace(station));
    const sgp4::Vector3& site = geometry.frame.siteKm;
    const double siteKm = std::hypot(site[0], site[1], site[2]);
    for (std::size_t i = 0; i < 3; ++i) geometry.stationUnit[i] = site[i] / siteKm;
    const double lat = geometry.frame.place.latitudeDeg * static_cast<double>(radPerDegExact);
    geometry.stationRadiusEr = siteKm / static_cast<double>(earthRadiusKm);
    geometry.tiltRad = std::fabs(lat - std::asin(site[2] / siteKm));
    return geometry;
}

// Given the geometry, a second and whether the velocities are needed; the
// model's state then (sgp4MomentAt, or sgp4PositionAt without them), taken
// from the last one asked where it is the same second and holds enough.
const Sgp4Moment& sgp4MomentOf(const Sgp4Geometry& geometry, UtcSecond second, bool withVelocity) {
    if (!geometry.lastKnown || geometry.lastSecond != second ||
        (withVelocity && !geometry.last.withVelocity)) {
        geometry.last = withVelocity
                            ? sgp4MomentAt(geometry.state, dayNumberOf(second), &geometry.steps)
                            : sgp4PositionAt(geometry.state, dayNumberOf(second), &geometry.steps);
        geometry.lastSecond = second;
        geometry.lastKnown = true;
    }
    return geometry.last;
}

// The lean look: elevation, radius and range as the exact look has them
// (within sgp4LeanToleranceDeg), the line of sight's shares east and north;
// with the place, the true angles at the Earth's centre: to the satellite,
// to its orbit's osculating plane, and the way ahead along it to the
// station's foot on it.
LeanLook sgp4LeanLook(const Sgp4Geometry* geometry, UtcSecond second, bool withPlace) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    LeanLook lean{nan, 0, nan, 0, 0, 0, 0, 0};
    if (!geometry)
        return lean;
    // The velocity only for the orbit's plane.
    const Sgp4Moment& moment = sgp4MomentOf(*geometry, second, withPlace);
    if (moment.error)
        return lean;
    const auto radiusKm = static_cast<double>(earthRadiusKm);
    const sgp4::Vector3& p = moment.fixed.positionKm;
    const sgp4::StationFrame& frame = geometry->frame;
    const sgp4::Vector3& site = frame.siteKm;
    const double rho[3] = {p[0] - site[0], p[1] - site[1], p[2] - site[2]};
    const double sinLat = frame.sinLat, cosLat = frame.cosLat;
    const double sinLon = frame.sinLon, cosLon = frame.cosLon;
    // The horizon's axes as the exact look takes them.
    const double east = -sinLon * rho[0] + cosLon * rho[1];
    const double north = -sinLat * cosLon * rho[0] - sinLat * sinLon * rho[1] + cosLat * rho[2];
    const double up = cosLat * cosLon * rho[0] + cosLat * sinLon * rho[1] + sinLat * rho[2];
    const double range = std::sqrt(rho[0] * rho[0] + rho[1] * rho[1] + rho[2] * rho[2]);
    if (!(range > 0))
        return lean;
    const double rKm = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    lean.elevationDeg = std::atan2(up, std::sqrt(east * east + north * north)) /
                        static_cast<double>(radPerDegExact);
    lean.radiusEr = rKm / radiusKm;
    lean.rangeEr = range / radiusKm;
    lean.eastShare = east / range;
    lean.northShare = north / range;
    if (!withPlace)
        return lean;
    const std::array<double, 3>& s = geometry->stationUnit;
    const double toSatellite = (p[0] * s[0] + p[1] * s[1] + p[2] * s[2]) / rKm;
    lean.centralAngleRad = std::acos(std::clamp(toSatellite, -1.0, 1.0));
    // The osculating plane's normal from the TEME state; the station turned
    // into TEME by the sidereal angle (Earth-fixed = R3(gmst) TEME).
    const sgp4::Vector3& r = moment.temePositionKm;
    const sgp4::Vector3& v = moment.temeVelocityKmPerS;
    std::array<double, 3> n = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2],
                               r[0] * v[1] - r[1] * v[0]};
    const double nLength = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(nLength > 0))
        return lean;
    for (double& c : n) c /= nLength;
    const double cg = moment.turn.cosGmst;
    const double sg = moment.turn.sinGmst;
    const std::array<double, 3> st = {cg * s[0] - sg * s[1], sg * s[0] + cg * s[1], s[2]};
    const double across = n[0] * st[0] + n[1] * st[1] + n[2] * st[2];
    lean.planeAngleRad = std::asin(std::min(1.0, std::fabs(across)));
    // The plane's axes: towards the satellite, and on along its motion (n x r).
    const std::array<double, 3> x = {r[0] / rKm, r[1] / rKm, r[2] / rKm};
    const std::array<double, 3> y = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2],
                                     n[0] * x[1] - n[1] * x[0]};
    const double ahead = std::atan2(st[0] * y[0] + st[1] * y[1] + st[2] * y[2],
                                    st[0] * x[0] + st[1] * x[1] + st[2] * x[2]);
    lean.aheadAlongOrbitRad = ahead < 0 ? ahead + 2 * std::numbers::pi : ahead;
    return lean;
}

// Given the geometry and the span's first and last second; the envelope of
// SGP4 over the span, from the osculating orbit (the conic through the state
// at a moment) at samples sgp4EnvelopeStepSeconds apart and at both ends.
// At every moment the radius lies between the osculating perigee and apogee
// and the speed below the osculating perigee's; between the samples these
// move by no more than the margins and the change from one sample to the
// next. A moment the model fails at leaves the envelope unknown.
OrbitEnvelope sgp4Envelope(const Sgp4Geometry& geometry, UtcSecond first, UtcSecond last) {
    const auto radiusKm = static_cast<double>(earthRadiusKm);
    double perigeeLeast = std::numeric_limits<double>::infinity();
    double apogeeMost = 0;
    double pLeast = std::numeric_limits<double>::infinity();
    double perigeeJump = 0;
    double apogeeJump = 0;
    double lastPerigee = 0;
    double lastApogee = 0;
    // Er/s and rad/s; the osculating perigee's speed, the angular rates at
    // perigee and at apogee, their extremes and changes between samples
    double perigeeSpeedMost = 0, perigeeRateMost = 0;
    double apogeeRateLeast = std::numeric_limits<double>::infinity();
    double lastSpeed = 0, lastPerigeeRate = 0, lastApogeeRate = 0;
    double speedJump = 0, perigeeRateJump = 0, apogeeRateJump = 0;
    for (UtcSecond second = first;; second = std::min(second + sgp4EnvelopeStepSeconds, last)) {
        const Sgp4Moment& moment = sgp4MomentOf(geometry, second, true);
        if (moment.error)
            return {};
        const sgp4::Vector3& r = moment.temePositionKm;
        const sgp4::Vector3& v = moment.temeVelocityKmPerS;
        const double rEr = std::hypot(r[0], r[1], r[2]) / radiusKm;
        const std::array<double, 3> h = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2],
                                         r[0] * v[1] - r[1] * v[0]};
        // Er and Er/s
        const double vEr2 = (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / (radiusKm * radiusKm);
        const double hEr2 =
            (h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) / (radiusKm * radiusKm * radiusKm * radiusKm);
        const double inverseA = 2 / rEr - vEr2 / sgp4MuEr3PerS2;
        const double p = hEr2 / sgp4MuEr3PerS2;
        if (!(inverseA > 0) || !(p > 0))
            return {};
        const double e = std::sqrt(std::max(0.0, 1 - p * inverseA));
        if (!(e < 1))
            return {};
        const double perigee = p / (1 + e);
        const double apogee = p / (1 - e);
        const double angularMomentum = std::sqrt(hEr2);
        const double perigeeSpeed = angularMomentum / perigee;
        const double perigeeRate = perigeeSpeed / perigee;
        const double apogeeRate = angularMomentum / (apogee * apogee);
        if (second != first) {
            perigeeJump = std::max(perigeeJump, std::fabs(perigee - lastPerigee));
            apogeeJump = std::max(apogeeJump, std::fabs(apogee - lastApogee));
            speedJump = std::max(speedJump, std::fabs(perigeeSpeed - lastSpeed));
            perigeeRateJump = std::max(perigeeRateJump, std::fabs(perigeeRate - lastPerigeeRate));
            apogeeRateJump = std::max(apogeeRateJump, std::fabs(apogeeRate - lastApogeeRate));
        }
        lastPerigee = perigee;
        lastApogee = apogee;
        lastSpeed = perigeeSpeed;
        lastPerigeeRate = perigeeRate;
        lastApogeeRate = apogeeRate;
        perigeeSpeedMost = std::max(perigeeSpeedMost, perigeeSpeed);
        perigeeRateMost = std::max(perigeeRateMost, perigeeRate);
        apogeeRateLeast = std::min(apogeeRateLeast, apogeeRate);
        perigeeLeast = std::min(perigeeLeast, perigee);
        apogeeMost = std::max(apogeeMost, apogee);
        pLeast = std::min(pLeast, p);
        if (second >= last)
            break;
    }
    OrbitEnvelope envelope;
    envelope.leastRadiusEr = perigeeLeast * (1 - sgp4RadiusMargin) - perigeeJump;
    envelope.greatestRadiusEr = apogeeMost * (1 + sgp4RadiusMargin) + apogeeJump;
    const double least = envelope.leastRadiusEr;
    const double greatest = envelope.greatestRadiusEr;
    if (!(least > 0))
        return {};
    envelope.visibleAngleSlackRad =
        ellipsoidSlackRad(geometry.stationRadiusEr, geometry.tiltRad, least);
    const double pLow = pLeast * (1 - sgp4MomentumMargin);
    const double mu = sgp4MuEr3PerS2;
    const double omega = static_cast<double>(earthRotationRadPerSecond);
    // Inertial speed: at every moment at most its osculating perigee's, h / r_p.
    const double inertialSpeed = perigeeSpeedMost * (1 + sgp4ShortPeriodShare) + speedJump;
    envelope.speedErPerSecond = (inertialSpeed + omega * greatest) * (1 + sgp4SpeedMargin);
    // The plane turns in the Earth's frame with the Earth, with the node's
    // regression by J2 (1.5 J2 n / p^2) and with what the perturbing forces
    // turn the angular momentum by (|r x f| / h: J2's force is at most
    // 3 J2 mu / r^4, the Moon's and the Sun's lunarSolarPerSecond2 r).
    // (n = sqrt(mu / a^3) with a >= p)
    const double nodeRate = 1.5 * sgp4::j2 * std::sqrt(mu / (pLow * pLow * pLow)) / (pLow * pLow);
    const double hLow = std::sqrt(mu * pLow);
    const double wobble =
        (3 * sgp4::j2 * mu / (least * least * least) + lunarSolarPerSecond2 * greatest * greatest) /
        hLow;
    const double drift = nodeRate + wobble;
    envelope.planeTurnRadPerSecond = (omega + drift) * (1 + accelerationMargin);
    envelope.stationTurnRadPerSecond = envelope.planeTurnRadPerSecond;
    // Along the plane: h / r^2 between the perigee's and the apogee's, the
    // plane's own turning either way.
    envelope.alongOrbitMostRadPerSecond =
        (perigeeRateMost * (1 + sgp4ShortPeriodShare) + perigeeRateJump + drift) *
        (1 + sgp4SpeedMargin);
    envelope.alongOrbitLeastRadPerSecond =
        std::max(0.0, (apogeeRateLeast * (1 - sgp4ShortPeriodShare) - apogeeRateJump - drift) *
                          (1 - sgp4SpeedMargin));
    // The acceleration in the Earth's frame: gravity at the least radius with
    // J2's part, the Moon and the Sun; Coriolis and centrifugal terms.
    const double gravity = mu / (least * least) * (1 + 3 * sgp4::j2 / (least * least)) +
                           lunarSolarPerSecond2 * greatest;
    const double frameTerms = 2 * omega * envelope.speedErPerSecond + omega * omega * greatest;
    envelope.accelerationErPerSecond2 = (gravity + frameTerms) * (1 + accelerationMargin);
    envelope.valid = std::isfinite(envelope.speedErPerSecond) && envelope.speedErPerSecond > 0 &&
                     std::isfinite(envelope.accelerationErPerSecond2) && std::isfinite(least) &&
                     std::isfinite(greatest) && std::isfinite(envelope.planeTurnRadPerSecond) &&
                     std::isfinite(envelope.alongOrbitMostRadPerSecond);
    return envelope;
}

}  // namespace

PassModel kitPassModel(const ElementSet& set, const Station& station) {
    PassModel model;
    const LeanOrbit orbit = leanOrbitOf(set, station);
    // Each copy of the model keeps the anchor of its own looks.
    model.lean = [orbit, anchor = LeanAnchor{}](UtcSecond second, bool withPlace,
                                                bool withRate) mutable {
        return leanLookAt(orbit, anchor, static_cast<long double>(second) / secondsPerDay,
                          withPlace, withRate);
    };
    model.exact = [fixed = exactOrbitOf(set, station)](UtcSecond second) {
        const ExactLook look = exactLookAt(fixed, static_cast<long double>(second) / secondsPerDay);
        return Sighting{{second, look.lineOfSight.azimuthDeg, look.lineOfSight.elevationDeg},
                        look.radiusEr};
    };
    model.envelope = [set](UtcSecond first, UtcSecond last) {
        return kitEnvelope(set, first, last);
    };
    model.leanToleranceDeg = leanToleranceDeg;
    model.leanRateToleranceDegPerSecond = leanRateToleranceDegPerSecond;
    return model;
}

PassModel sgp4PassModel(const ElementSet& set, const Station& station) {
    // The state is made once for the set; a set the model refuses gives no
    // state, and every look at it is below any horizon.
    const auto init = sgp4::initialise(sgp4ElementsOf(set));
    std::shared_ptr<const Sgp4Geometry> geometry;
    if (const auto* made = std::get_if<sgp4::Sgp4State>(&init))
        geometry = std::make_shared<const Sgp4Geometry>(sgp4GeometryOf(*made, station));
    PassModel model;
    // No rate: SGP4's velocity is its own sum, not the position's derivative.
    model.lean = [geometry](UtcSecond second, bool withPlace, bool /*withRate*/) {
        return sgp4LeanLook(geometry.get(), second, withPlace);
    };
    model.exact = [geometry](UtcSecond second) {
        Sighting sighting;
        sighting.point.second = second;
        sighting.point.elevationDeg = std::numeric_limits<long double>::quiet_NaN();
        sighting.point.azimuthDeg = std::numeric_limits<long double>::quiet_NaN();
        if (!geometry)
            return sighting;
        // Azimuth and elevation do not depend on the velocity.
        const Sgp4Moment& moment = sgp4MomentOf(*geometry, second, false);
        if (moment.error)
            return sighting;
        const sgp4::LookAngles look = sgp4::lookAngles(moment.fixed, geometry->frame);
        sighting.point.azimuthDeg = look.azimuthDeg;
        sighting.point.elevationDeg = look.elevationDeg;
        const sgp4::Vector3& r = moment.temePositionKm;
        sighting.radiusEr = std::hypot(r[0], r[1], r[2]) / earthRadiusKm;
        return sighting;
    };
    model.envelope = [geometry](UtcSecond first, UtcSecond last) {
        return geometry ? sgp4Envelope(*geometry, first, last) : OrbitEnvelope{};
    };
    model.leanToleranceDeg = sgp4LeanToleranceDeg;
    model.exactJitterDeg = sgp4ExactJitterDeg;
    return model;
}

PassModel passModelFor(const ElementSet& set, const Station& station) {
    return station.orbitModel == OrbitModel::Sgp4 ? sgp4PassModel(set, station)
                                                  : kitPassModel(set, station);
}

bool warnIfBelowSurface(const ElementSet& set, UtcSecond startSecond, UtcSecond windowSeconds,
                        const Diagnostics& warn) {
    const FollowedSpan span = followedSpan(startSecond, windowSeconds);
    if (!kitEnvelope(set, span.earliest, span.latest).belowSurface)
        return false;
    if (warn)
        warn("Die Bahn von " + printable(set.name) +
             std::string(" führt unter die Erdoberfläche (Perigäum unter 0 km): keine "
                         "Durchgänge."_cp437));
    return true;
}

bool warnIfUnsearchable(const ElementSet& set, const Station& station, UtcSecond startSecond,
                        UtcSecond windowSeconds, const Diagnostics& warn) {
    if (station.orbitModel != OrbitModel::Sgp4)
        return warnIfBelowSurface(set, startSecond, windowSeconds, warn);
    const FollowedSpan span = followedSpan(startSecond, windowSeconds);
    auto errorAt = [&](UtcSecond second) {
        return viewWithSgp4(set, station, static_cast<long double>(second) / secondsPerDay).error;
    };
    if (const auto error = errorAt(span.earliest)) {
        if (warn)
            warn(std::string("Keine Durchgänge von "_cp437) + printable(set.name) + ": " +
                 std::string(sgp4ErrorText(*error)) + ".");
        return true;
    }
    // A set that decays within the span has its passes until then.
    if (const auto error = errorAt(span.latest)) {
        if (warn)
            warn("SGP4 rechnet " + printable(set.name) +
                 std::string(" nicht bis zum Ende des Zeitraums: "_cp437) +
                 std::string(sgp4ErrorText(*error)) + ".");
        return true;
    }
    return false;
}

TrackPoint trackPointAt(const ElementSet& set, const Station& station, UtcSecond second) {
    const ExactLook look =
        exactLookAt(set, station, static_cast<long double>(second) / secondsPerDay);
    return {second, look.lineOfSight.azimuthDeg, look.lineOfSight.elevationDeg};
}

PassList findPasses(const PassModel& model, UtcSecond startSecond, UtcSecond windowSeconds,
                    long double minElevationDeg) {
    return searchPasses(model, startSecond, windowSeconds, minElevationDeg, false);
}

PassList findPasses(const PassModel& model, UtcSecond startSecond, UtcSecond windowSeconds,
                    long double minElevationDeg, const RotorTravel& travel) {
    return searchPasses(model, startSecond, windowSeconds, minElevationDeg, false, &travel);
}

PassList findPasses(const ElementSet& set, const Station& station, UtcSecond startSecond,
                    UtcSecond windowSeconds, long double minElevationDeg) {
    return findPasses(passModelFor(set, station), startSecond, windowSeconds, minElevationDeg);
}

std::optional<Pass> findNextPass(const PassModel& model, UtcSecond fromSecond, UtcSecond maxSeconds,
                                 long double minElevationDeg) {
    PassList list = searchPasses(model, fromSecond, maxSeconds, minElevationDeg, true);
    if (list.outcome != PassOutcome::Passes)
        return std::nullopt;
    return list.passes.front();
}

std::optional<Pass> findNextPass(const ElementSet& set, const Station& station,
                                 UtcSecond fromSecond, UtcSecond maxSeconds,
                                 long double minElevationDeg) {
    return findNextPass(passModelFor(set, station), fromSecond, maxSeconds, minElevationDeg);
}

bool runCrossesStop(const PassModel& model, UtcSecond firstSecond, UtcSecond lastSecond,
                    const RotorTravel& travel) {
    if (lastSecond <= firstSecond)
        return false;
    const Search search{model, 0, motionBound(model.envelope(firstSecond, lastSecond), 0)};
    return crossesAnyStop(search, firstSecond, lastSecond, travel, {});
}

bool runCrossesStop(const ElementSet& set, const Station& station, UtcSecond firstSecond,
                    UtcSecond lastSecond, const RotorTravel& travel) {
    return runCrossesStop(passModelFor(set, station), firstSecond, lastSecond, travel);
}

std::vector<TrackPoint> passTrack(const PassModel& model, const Pass& pass) {
    std::vector<TrackPoint> track;
    if (pass.lastSecond < pass.firstSecond)
        return track;
    track.reserve(static_cast<std::size_t>(pass.lastSecond - pass.firstSecond + 1));
    for (UtcSecond s = pass.firstSecond; s <= pass.lastSecond; ++s)
        track.push_back(model.exact(s).point);
    return track;
}

std::vector<TrackPoint> passTrack(const ElementSet& set, const Station& station, const Pass& pass) {
    // The model's exact look is trackPointAt's, with SGP4's state made once
    // for the whole track rather than at every second.
    return passTrack(passModelFor(set, station), pass);
}

}  // namespace tracker
