#include "tracker/plans/passes.hpp"

#include <algorithm>
#include <cmath>

#include "astro/astro.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"

// The search is exact without visiting every second because the line of sight
// cannot turn faster than the satellite's speed relative to the station divided
// by its range. From a bound on that speed and on the range, each sample tells
// how many seconds must pass before e(t) can reach the minimum elevation (below
// it) or fall under it (above it); every second skipped is proven on the same
// side, so each crossing found is the first second on the other side. The
// highest second of a pass lies between the samples around a sampled maximum.

namespace tracker {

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
// Earth radii (about 32 km); the least range the bounds assume, for sets whose
// perigee lies inside the Earth, so that the steps stay finite
constexpr long double leastRangeEr = 0.005L;
// s; the step where the bound gives nothing (a set that cannot be propagated)
constexpr UtcSecond unboundedStepSeconds = 60;
// s; no single step goes further than this (about a week)
constexpr long double longestStepSeconds = 600000;

// How fast the line of sight can turn: the satellite's speed relative to the
// station (Earth-fixed) and the least ranges it can have, for one span.
struct MotionBound {
    bool valid = false;
    long double speedErPerSecond = 0;
    long double rangeBelowErFloor = 0;  // the least range at elevations below the minimum
    long double rangeErFloor = 0;       // the least range at any elevation
    // rad/s; how fast the satellite's direction from the Earth's centre can turn
    long double centralRateRadPerSecond = 0;
    // rad; the widest angle at the Earth's centre between station and satellite
    // at which the satellite can reach the minimum elevation (at its apogee)
    long double visibleCentralAngleRad = 0;
};

// Given a mean motion (rev/day); the semi-major axis by Kepler's law, Earth radii.
long double semiMajorAxisEr(long double meanMotion) {
    return semiMajorAxisPerDayEr * std::pow(meanMotion, -2.0L / 3);
}

// Given the set, the span's first and last second and the minimum elevation
// (degrees); the bound that holds throughout the span. The mean motion changes
// linearly with time, so its extremes lie at the span's ends.
MotionBound motionBound(const ElementSet& set, UtcSecond first, UtcSecond last,
                        long double minElevationDeg) {
    const long double e = set.eccentricity;
    if (!(e >= 0 && e < 1) || !(set.meanMotion > 0))
        return {};
    const long double perigeeDay = perigeeDayNumber(set);
    long double meanMotionLeast = 0;
    long double meanMotionMost = 0;
    long double anomalyRateMost = 0;  // rev/day, the mean anomaly's rate n + 2 ndot t
    bool firstEnd = true;
    for (UtcSecond second : {first, last}) {
        const long double t = static_cast<long double>(second) / secondsPerDay - perigeeDay;
        long double n = set.meanMotion + set.decayRate * t;
        if (!(n > 1e-6L))
            n = 1e-6L;
        const long double rate = std::fabs(set.meanMotion + 2 * set.decayRate * t);
        meanMotionLeast = firstEnd ? n : std::min(meanMotionLeast, n);
        meanMotionMost = firstEnd ? n : std::max(meanMotionMost, n);
        anomalyRateMost = firstEnd ? rate : std::max(anomalyRateMost, rate);
        firstEnd = false;
    }
    const long double axisLeast = semiMajorAxisEr(meanMotionMost) * (1 - boundMargin);
    const long double axisMost = semiMajorAxisEr(meanMotionLeast) * (1 + boundMargin);
    const long double perigeeEr = axisLeast * (1 - e);
    const long double apogeeEr = axisMost * (1 + e);
    // Along the orbit: fastest at perigee, a sqrt((1+e)/(1-e)) per radian of mean anomaly.
    const long double orbitSpeed =
        2 * pi * anomalyRateMost / secondsPerDay * axisMost * std::sqrt((1 + e) / (1 - e));
    // The orbit's shrinking under decay: da/dt = -2/3 a ndot / n.
    const long double decaySpeed =
        2.0L / 3 * axisMost * std::fabs(set.decayRate) / meanMotionLeast / secondsPerDay * (1 + e);
    // The frame turns with the Earth and the orbit with its node and perigee drift.
    const long double q = std::pow(axisLeast, 3.5L) * (1 - e * e) * (1 - e * e);
    const long double driftRadPerSecond =
        (nodeRateBoundDegPerDay + perigeeRateBoundDegPerDay) / q * degToRad / secondsPerDay;
    const long double turnSpeed = (earthRotationRadPerSecond + driftRadPerSecond) * apogeeEr;
    MotionBound bound;
    bound.speedErPerSecond = (orbitSpeed + decaySpeed + turnSpeed) * (1 + speedMargin);
    bound.rangeErFloor = std::max(perigeeEr - 1, leastRangeEr);
    // Seen at elevation h from the surface, a satellite at radius r is at range
    // sqrt(r^2 - cos^2 h) - sin h, which shrinks as h grows and as r shrinks.
    const long double h = minElevationDeg * degToRad;
    const long double underRoot = perigeeEr * perigeeEr - std::cos(h) * std::cos(h);
    const long double rangeAtMinimum = underRoot > 0 ? std::sqrt(underRoot) - std::sin(h) : 0;
    bound.rangeBelowErFloor = std::max(rangeAtMinimum, bound.rangeErFloor);
    // Station, Earth's centre and satellite (radius r, elevation h) make a triangle
    // whose angle at the centre is 90 deg - h - asin(cos h / r); the widest is at the apogee.
    // Only for an orbit above the ground throughout: the triangle needs r >= 1.
    bound.centralRateRadPerSecond = perigeeEr >= 1 ? bound.speedErPerSecond / perigeeEr : 0;
    bound.visibleCentralAngleRad = pi / 2 - h - std::asin(std::min(1.0L, std::cos(h) / apogeeEr));
    bound.valid = std::isfinite(bound.speedErPerSecond) && bound.speedErPerSecond > 0 &&
                  std::isfinite(bound.rangeBelowErFloor);
    return bound;
}

struct Sample {
    TrackPoint point;
    long double rangeEr = 0;          // from the station
    long double centralAngleRad = 0;  // between station and satellite at the Earth's centre
};

struct Search {
    const ElementSet& set;
    const Station& station;
    long double minElevationDeg;
    MotionBound bound;
};

bool isUp(const Search& search, const Sample& sample) {
    return sample.point.elevationDeg >= search.minElevationDeg;
}

Sample sampleAt(const Search& search, UtcSecond second) {
    const Observation obs = computePosition(search.set, search.station,
                                            static_cast<long double>(second) / secondsPerDay);
    Sample sample;
    sample.point = {second, obs.lineOfSight.azimuthDeg, obs.lineOfSight.elevationDeg};
    const long double h = obs.lineOfSight.elevationDeg * degToRad;
    const long double underRoot = obs.radiusEr * obs.radiusEr - std::cos(h) * std::cos(h);
    sample.rangeEr = (underRoot > 0 ? std::sqrt(underRoot) : 0) - std::sin(h);
    sample.centralAngleRad =
        pi / 2 - h - std::asin(std::min(1.0L, std::cos(h) / std::max(obs.radiusEr, 1.0L)));
    return sample;
}

// Given a sample, a floor under the range (Earth radii) and an angle (degrees);
// returns a time (s) within which the line of sight turns by less than the
// angle: the range can shrink no faster than the speed, down to the floor, and
// the turn rate is at most speed / range. An empty time where nothing is known.
std::optional<long double> secondsToTurn(const Search& search, const Sample& sample,
                                         long double floorEr, long double angleDeg) {
    const long double v = search.bound.speedErPerSecond;
    if (!search.bound.valid || !std::isfinite(sample.point.elevationDeg) ||
        !std::isfinite(sample.rangeEr))
        return std::nullopt;
    const long double angle = angleDeg * degToRad;
    const long double range = std::max(sample.rangeEr, floorEr);
    // Turning while the range shrinks from `range` to the floor: ln(range / floor).
    const long double turnToFloor = std::log(range / floorEr);
    long double seconds = 0;
    if (angle <= turnToFloor)
        seconds = range / v * -std::expm1(-angle);
    else
        seconds = (range - floorEr) / v + (angle - turnToFloor) * floorEr / v;
    // A hair less, for the rounding of the sums above.
    return std::min(seconds * (1 - 1e-9L), longestStepSeconds);
}

// Seconds from a sample below the minimum to the next second that may reach it.
// Two bounds, the larger step taken: the line of sight must turn up to the
// minimum, and the satellite's direction from the Earth's centre must come
// within the widest angle from which it can be seen that high.
UtcSecond stepBelow(const Search& search, const Sample& sample) {
    const std::optional<long double> t =
        secondsToTurn(search, sample, search.bound.rangeBelowErFloor,
                      search.minElevationDeg - sample.point.elevationDeg);
    if (!t)
        return unboundedStepSeconds;
    long double seconds = *t;
    const long double wideBy = sample.centralAngleRad - search.bound.visibleCentralAngleRad;
    if (wideBy > 0 && search.bound.centralRateRadPerSecond > 0)
        seconds =
            std::max(seconds, std::min(wideBy / search.bound.centralRateRadPerSecond * (1 - 1e-9L),
                                       longestStepSeconds));
    return std::max<UtcSecond>(1, static_cast<UtcSecond>(std::ceil(seconds)));
}

// Seconds from a sample above the minimum to the next second that may fall below it.
UtcSecond stepAbove(const Search& search, const Sample& sample) {
    const std::optional<long double> t =
        secondsToTurn(search, sample, search.bound.rangeErFloor,
                      sample.point.elevationDeg - search.minElevationDeg);
    if (!t)
        return 1;
    return static_cast<UtcSecond>(std::floor(*t)) + 1;
}

// Where a run of seconds above the minimum ends, followed from a sample in it.
struct RunEnd {
    Sample last;                  // the run's last second within the limit
    std::optional<Sample> after;  // the first second below beyond it; empty at the limit
};

// Follows the run from `from` (above) in `direction` (+1 or -1) up to `limit`,
// adding every sample taken to `samples`.
RunEnd followRun(const Search& search, const Sample& from, int direction, UtcSecond limit,
                 std::vector<Sample>& samples) {
    Sample current = from;
    while (current.point.second != limit) {
        UtcSecond next = current.point.second + direction * stepAbove(search, current);
        if ((next - limit) * direction > 0)
            next = limit;
        const Sample sample = sampleAt(search, next);
        if (!isUp(search, sample)) {
            // Every second between current and next is above: the run ends just before next.
            const UtcSecond lastSecond = next - direction;
            Sample last = current;
            if (lastSecond != current.point.second) {
                last = sampleAt(search, lastSecond);
                samples.push_back(last);
            }
            return {last, sample};
        }
        samples.push_back(sample);
        current = sample;
    }
    return {current, std::nullopt};
}

// The first second in (from, endSecond) that reaches the minimum, from a sample below it.
std::optional<Sample> nextRise(const Search& search, const Sample& from, UtcSecond endSecond) {
    Sample current = from;
    while (true) {
        const UtcSecond next = current.point.second + stepBelow(search, current);
        if (next >= endSecond)
            return std::nullopt;
        current = sampleAt(search, next);
        if (isUp(search, current))
            return current;
    }
}

// The highest second within [from, to] around a maximum of e(t) there: a
// ternary search on whole seconds, the last few seconds looked at one by one
// so that a tie goes to the first.
TrackPoint peakBetween(const Search& search, UtcSecond from, UtcSecond to) {
    while (to - from > 3) {
        const UtcSecond third = (to - from) / 3;
        const TrackPoint a = sampleAt(search, from + third).point;
        const TrackPoint b = sampleAt(search, to - third).point;
        if (a.elevationDeg < b.elevationDeg)
            from = a.second + 1;
        else if (a.elevationDeg > b.elevationDeg)
            to = b.second - 1;
        else {
            from = a.second;
            to = b.second;
        }
    }
    TrackPoint best = sampleAt(search, from).point;
    for (UtcSecond s = from + 1; s <= to; ++s) {
        const TrackPoint point = sampleAt(search, s).point;
        if (point.elevationDeg > best.elevationDeg)
            best = point;
    }
    return best;
}

// The highest of the seconds from the first sample's to the last's (samples
// sorted by second), the first one on a tie: every sample higher than its
// neighbours brackets a maximum of e(t), which is searched between them.
TrackPoint highestSecond(const Search& search, const std::vector<Sample>& samples) {
    TrackPoint best = samples.front().point;
    auto consider = [&best](const TrackPoint& point) {
        if (point.elevationDeg > best.elevationDeg ||
            (point.elevationDeg == best.elevationDeg && point.second < best.second))
            best = point;
    };
    const std::size_t last = samples.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        const long double e = samples[i].point.elevationDeg;
        const bool aboveBefore = i == 0 || e >= samples[i - 1].point.elevationDeg;
        const bool aboveAfter = i == last || e >= samples[i + 1].point.elevationDeg;
        if (!aboveBefore || !aboveAfter)
            continue;
        const UtcSecond from = samples[i == 0 ? 0 : i - 1].point.second;
        const UtcSecond to = samples[i == last ? last : i + 1].point.second;
        consider(samples[i].point);
        consider(peakBetween(search, from, to));
    }
    return best;
}

std::vector<Sample> sortedUnique(std::vector<Sample> samples) {
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.point.second < b.point.second; });
    samples.erase(std::unique(samples.begin(), samples.end(),
                              [](const Sample& a, const Sample& b) {
                                  return a.point.second == b.point.second;
                              }),
                  samples.end());
    return samples;
}

// A pass from its samples and its run's ends.
Pass passFrom(const Search& search, std::vector<Sample> samples, const Sample& first,
              bool firstKnown, const Sample& last, bool lastKnown) {
    samples.push_back(first);
    samples.push_back(last);
    samples = sortedUnique(std::move(samples));
    Pass pass;
    pass.firstSecond = first.point.second;
    pass.lastSecond = last.point.second;
    if (firstKnown)
        pass.aos = first.point;
    if (lastKnown)
        pass.los = last.point;
    pass.tca = highestSecond(search, samples);
    return pass;
}

// The search of findPasses; with `firstOnly` it stops after the first pass.
PassList searchPasses(const ElementSet& set, const Station& station, UtcSecond startSecond,
                      UtcSecond windowSeconds, long double minElevationDeg, bool firstOnly) {
    const UtcSecond endSecond = startSecond + std::max<UtcSecond>(windowSeconds, 1);
    const UtcSecond earliest = startSecond - passFollowSeconds;
    const UtcSecond latest = endSecond - 1 + passFollowSeconds;
    const Search search{set, station, minElevationDeg,
                        motionBound(set, earliest, latest, minElevationDeg)};
    PassList list;
    Sample current = sampleAt(search, startSecond);
    if (isUp(search, current)) {
        std::vector<Sample> samples;
        const RunEnd back = followRun(search, current, -1, earliest, samples);
        const RunEnd ahead = followRun(search, current, +1, latest, samples);
        samples.push_back(current);
        if (!back.after && !ahead.after) {
            // Up throughout: the highest second of the span asked for, not of the whole run.
            std::erase_if(samples, [&](const Sample& s) {
                return s.point.second < startSecond || s.point.second >= endSecond;
            });
            samples.push_back(sampleAt(search, endSecond - 1));
            Pass pass;
            pass.firstSecond = earliest;
            pass.lastSecond = latest;
            pass.tca = highestSecond(search, sortedUnique(std::move(samples)));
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
// consecutive seconds. The line of sight must turn at least by its angle from
// the vertical plane through the stop before the azimuth can change sides of
// it, so the seconds up to there need no look.
bool crossesOneStop(const Search& search, UtcSecond first, UtcSecond last, long double stopDeg,
                    const RotorTravel& travel) {
    auto side = [stopDeg](const Sample& sample) {
        return std::sin((sample.point.azimuthDeg - stopDeg) * degToRad) < 0;
    };
    Sample current = sampleAt(search, first);
    while (current.point.second < last) {
        const long double off =
            std::fabs(std::sin((current.point.azimuthDeg - stopDeg) * degToRad)) *
            std::cos(current.point.elevationDeg * degToRad);
        const std::optional<long double> t = secondsToTurn(
            search, current, search.bound.rangeErFloor, std::asin(std::min(off, 1.0L)) / degToRad);
        UtcSecond step = t ? std::max<UtcSecond>(1, static_cast<UtcSecond>(std::ceil(*t))) : 1;
        const UtcSecond next = std::min(current.point.second + step, last);
        const Sample sample = sampleAt(search, next);
        if (side(sample) != side(current) || sample.point.second - current.point.second == 1) {
            // Every second before `next` is on the side of `current`: only the last pair may cross.
            const Sample before =
                next - 1 == current.point.second ? current : sampleAt(search, next - 1);
            if (passCrossesStop({before.point, sample.point}, travel))
                return true;
        }
        current = sample;
    }
    return false;
}

}  // namespace

TrackPoint trackPointAt(const ElementSet& set, const Station& station, UtcSecond second) {
    const Observation obs =
        computePosition(set, station, static_cast<long double>(second) / secondsPerDay);
    return {second, obs.lineOfSight.azimuthDeg, obs.lineOfSight.elevationDeg};
}

PassList findPasses(const ElementSet& set, const Station& station, UtcSecond startSecond,
                    UtcSecond windowSeconds, long double minElevationDeg) {
    return searchPasses(set, station, startSecond, windowSeconds, minElevationDeg, false);
}

std::optional<Pass> findNextPass(const ElementSet& set, const Station& station,
                                 UtcSecond fromSecond, UtcSecond maxSeconds,
                                 long double minElevationDeg) {
    PassList list = searchPasses(set, station, fromSecond, maxSeconds, minElevationDeg, true);
    if (list.outcome != PassOutcome::Passes)
        return std::nullopt;
    return list.passes.front();
}

bool runCrossesStop(const ElementSet& set, const Station& station, UtcSecond firstSecond,
                    UtcSecond lastSecond, const RotorTravel& travel) {
    if (lastSecond <= firstSecond)
        return false;
    const Search search{set, station, 0, motionBound(set, firstSecond, lastSecond, 0)};
    for (long double stop : stopAzimuths(travel))
        if (crossesOneStop(search, firstSecond, lastSecond, stop, travel))
            return true;
    return false;
}

std::vector<TrackPoint> passTrack(const ElementSet& set, const Station& station, const Pass& pass) {
    std::vector<TrackPoint> track;
    if (pass.lastSecond < pass.firstSecond)
        return track;
    track.reserve(static_cast<std::size_t>(pass.lastSecond - pass.firstSecond + 1));
    for (UtcSecond s = pass.firstSecond; s <= pass.lastSecond; ++s)
        track.push_back(trackPointAt(set, station, s));
    return track;
}

}  // namespace tracker
