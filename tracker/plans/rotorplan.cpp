#include "tracker/plans/rotorplan.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "astro/astro.hpp"
#include "common/dataset.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"

namespace tracker {

using namespace platform::literals;

namespace {

// rad per degree, exact to extended precision: the plan is the kit's own
// and owes nothing to the old program's degToRad.
constexpr long double radPerDeg = astro::pi / 180;

long double sinDeg(long double x) {
    return std::sin(x * radPerDeg);
}
long double cosDeg(long double x) {
    return std::cos(x * radPerDeg);
}

}  // namespace

RotorTravelResult rotorTravelFromKeys(const StationRotorKeys& keys,
                                      const std::optional<RotorTravel>& reported) {
    RotorTravelResult result;
    RotorTravel travel;
    travel.speedDegPerS = keys.speedDegPerS;
    travel.toleranceDeg = keys.toleranceDeg;
    const std::string rangeText = "ROTORBEREICH " +
                                  common::formatShort(keys.rangeMinAzimuthDeg, 2) + " " +
                                  common::formatShort(keys.rangeMaxAzimuthDeg, 2) + " " +
                                  common::formatShort(keys.rangeMaxElevationDeg, 2);
    if (keys.rangeGiven) {
        const long double span = keys.rangeMaxAzimuthDeg - keys.rangeMinAzimuthDeg;
        if (!(span > 0) || span > 720 || !(keys.rangeMaxElevationDeg > 0) ||
            keys.rangeMaxElevationDeg > 180) {
            result.error =
                rangeText + std::string(
                                " ist kein Bereich: AZMIN muß unter AZMAX liegen, höchstens "
                                "720 Grad davon, ELMAX über 0 bis 180 Grad."_cp437);
            return result;
        }
    }
    bool rangeIsTheTravel = false;
    if (reported) {
        travel.minAzimuthDeg = reported->minAzimuthDeg;
        travel.maxAzimuthDeg = reported->maxAzimuthDeg;
        travel.maxElevationDeg = reported->maxElevationDeg;
    } else if (keys.hamlibRotor && keys.rangeGiven) {
        // Nobody asks the rotor here: the station file's word is all there is.
        rangeIsTheTravel = true;
    } else {
        travel.minAzimuthDeg = keys.stopAngleDeg;
        travel.maxAzimuthDeg = keys.stopAngleDeg + 360;
        travel.maxElevationDeg = 90;
    }
    if (keys.rangeGiven) {
        // Rounding of the reported limits must not turn a range written as
        // the rotor's own into one it cannot do.
        constexpr long double slackDeg = 1e-6L;
        if (!rangeIsTheTravel && (keys.rangeMinAzimuthDeg < travel.minAzimuthDeg - slackDeg ||
                                  keys.rangeMaxAzimuthDeg > travel.maxAzimuthDeg + slackDeg ||
                                  keys.rangeMaxElevationDeg > travel.maxElevationDeg + slackDeg)) {
            result.error = rangeText + " kann dieser Rotor nicht: er dreht von " +
                           common::formatShort(travel.minAzimuthDeg, 2) + " bis " +
                           common::formatShort(travel.maxAzimuthDeg, 2) + " Grad, Elevation bis " +
                           common::formatShort(travel.maxElevationDeg, 2) + " Grad.";
            return result;
        }
        travel.minAzimuthDeg = keys.rangeMinAzimuthDeg;
        travel.maxAzimuthDeg = keys.rangeMaxAzimuthDeg;
        travel.maxElevationDeg = keys.rangeMaxElevationDeg;
    }
    result.travel = travel;
    return result;
}

long double pointingErrorDeg(long double rotorAzimuthDeg, long double rotorElevationDeg,
                             long double azimuthDeg, long double elevationDeg) {
    // Unit vectors east, north, up; a rotor elevation past 90 simply keeps
    // turning the same vertical circle, so no case for "over the top".
    const long double ce1 = cosDeg(rotorElevationDeg), se1 = sinDeg(rotorElevationDeg);
    const long double ce2 = cosDeg(elevationDeg), se2 = sinDeg(elevationDeg);
    const long double x1 = ce1 * sinDeg(rotorAzimuthDeg), y1 = ce1 * cosDeg(rotorAzimuthDeg);
    const long double x2 = ce2 * sinDeg(azimuthDeg), y2 = ce2 * cosDeg(azimuthDeg);
    // atan2 of cross and dot stays exact for small angles, where acos does not.
    const long double cx = y1 * se2 - se1 * y2, cy = se1 * x2 - x1 * se2, cz = x1 * y2 - y1 * x2;
    const long double dot = x1 * x2 + y1 * y2 + se1 * se2;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) / radPerDeg;
}

std::vector<long double> stopAzimuths(const RotorTravel& travel) {
    // 0 to below 360: reduce360 gives 360 for a hair below 0.
    auto compass = [](long double x) {
        const long double c = astro::reduce360(x);
        return c >= 360 ? c - 360 : c;
    };
    std::vector<long double> stops{compass(travel.minAzimuthDeg)};
    long double other = compass(travel.maxAzimuthDeg);
    long double apart = std::fabs(other - stops[0]);
    if (std::min(apart, 360 - apart) > 1e-9L)
        stops.push_back(other);
    return stops;
}

namespace {

// Closed intervals of rotor azimuth, sorted and apart.
struct Interval {
    long double low = 0;
    long double high = 0;
};
using IntervalSet = std::vector<Interval>;

void addMerged(IntervalSet& set, Interval piece) {
    if (!set.empty() && piece.low <= set.back().high) {
        set.back().high = std::max(set.back().high, piece.high);
        return;
    }
    set.push_back(piece);
}

// Every point within `by` of the set.
IntervalSet widened(const IntervalSet& set, long double by) {
    IntervalSet out;
    for (const Interval& i : set) addMerged(out, {i.low - by, i.high + by});
    return out;
}

IntervalSet united(const IntervalSet& a, const IntervalSet& b) {
    IntervalSet all;
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(all),
               [](const Interval& x, const Interval& y) { return x.low < y.low; });
    IntervalSet out;
    for (const Interval& i : all) addMerged(out, i);
    return out;
}

IntervalSet intersected(const IntervalSet& a, const IntervalSet& b) {
    IntervalSet out;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        long double low = std::max(a[i].low, b[j].low);
        long double high = std::min(a[i].high, b[j].high);
        if (low <= high)
            out.push_back({low, high});
        if (a[i].high < b[j].high)
            ++i;
        else
            ++j;
    }
    return out;
}

// The satellite as the planner sees it: below the horizon counts as on it,
// since the rotor points no lower.
struct Sky {
    long double azimuthDeg;
    long double elevationDeg;
};

// The best rotor elevation at rotor azimuth `r`: the point of the vertical
// circle through r nearest the satellite, within 0..cap.
long double bestElevation(const Sky& s, long double r, long double capDeg) {
    long double e =
        std::atan2(sinDeg(s.elevationDeg), cosDeg(s.elevationDeg) * cosDeg(s.azimuthDeg - r)) /
        radPerDeg;
    return std::clamp(e, 0.0L, capDeg);
}

long double errorAt(const Sky& s, long double r, long double capDeg) {
    return pointingErrorDeg(r, bestElevation(s, r, capDeg), s.azimuthDeg, s.elevationDeg);
}

// How far from the satellite's azimuth (|R - a|, 0..180) the rotor may
// stand: up to `near` on the near side, from `far` on on the far side; none
// where no position of that side points within the tolerance.
struct Reach {
    std::optional<long double> nearDeg;  // 0..90
    std::optional<long double> farDeg;   // 90..180
};

// Given the satellite's direction `s` (degrees), the tolerance (degrees of
// arc) and the highest rotor elevation the plan may use (degrees); returned:
// how far from the satellite's azimuth the rotor may stand on either side.
Reach reachFor(const Sky& s, long double toleranceDeg, long double capDeg) {
    Reach reach;
    const long double ce = cosDeg(s.elevationDeg);
    const long double st = sinDeg(toleranceDeg);
    auto search = [&](long double inside, long double outside) {
        // err(inside) <= tol < err(outside); err monotone between them.
        for (int k = 0; k < 60; ++k) {
            long double mid = (inside + outside) / 2;
            if (errorAt(s, s.azimuthDeg + mid, capDeg) <= toleranceDeg)
                inside = mid;
            else
                outside = mid;
        }
        return inside;
    };
    // Near side: unclipped for a rotor up to 90, where the error is the
    // distance to the vertical circle, asin(cos e |sin d|).
    if (capDeg >= 90) {
        reach.nearDeg = ce <= st ? 90 : std::asin(st / ce) / radPerDeg;
    } else if (errorAt(s, s.azimuthDeg, capDeg) <= toleranceDeg) {
        reach.nearDeg = errorAt(s, s.azimuthDeg + 90, capDeg) <= toleranceDeg ? 90 : search(0, 90);
    }
    // Far side: symmetric when the rotor reaches 180 - e, else clipped.
    if (capDeg >= 180 - s.elevationDeg) {
        if (reach.nearDeg)
            reach.farDeg = 180 - *reach.nearDeg;
    } else if (errorAt(s, s.azimuthDeg + 180, capDeg) <= toleranceDeg) {
        reach.farDeg = errorAt(s, s.azimuthDeg + 90, capDeg) <= toleranceDeg ? 90 : search(180, 90);
    }
    return reach;
}

// Given the satellite's direction `s` (degrees), the rotor's travel, the
// tolerance (degrees of arc) and the elevation cap (degrees); returned: the
// rotor azimuths of the travel (degrees, rotor coordinates, sorted, merged)
// from which the rotor points within the tolerance of the satellite.
IntervalSet allowedSet(const Sky& s, const RotorTravel& travel, long double toleranceDeg,
                       long double capDeg) {
    const Reach reach = reachFor(s, toleranceDeg, capDeg);
    const Interval whole{travel.minAzimuthDeg, travel.maxAzimuthDeg};
    if (reach.nearDeg && *reach.nearDeg >= 90 && reach.farDeg && *reach.farDeg <= 90)
        return {whole};
    IntervalSet pieces;
    auto addCopies = [&](long double centre, long double half) {
        long double first = std::floor((travel.minAzimuthDeg - centre - half) / 360);
        long double last = std::ceil((travel.maxAzimuthDeg - centre + half) / 360);
        for (long double k = first; k <= last; ++k) {
            long double low = std::max(centre + 360 * k - half, whole.low);
            long double high = std::min(centre + 360 * k + half, whole.high);
            if (low <= high)
                pieces.push_back({low, high});
        }
    };
    if (reach.nearDeg)
        addCopies(s.azimuthDeg, *reach.nearDeg);
    if (reach.farDeg)
        addCopies(s.azimuthDeg + 180, 180 - *reach.farDeg);
    std::sort(pieces.begin(), pieces.end(),
              [](const Interval& x, const Interval& y) { return x.low < y.low; });
    IntervalSet out;
    for (const Interval& p : pieces) addMerged(out, p);
    return out;
}

// The search's fixed terms for one run.
struct Problem {
    std::vector<Sky> sky;
    std::vector<long double> stepS;  // seconds from the point before (0 for the first)
    RotorTravel travel;
    long double capDeg = 90;  // highest elevation the plan may use
};

// The reachable sets of one run: per second, for 0..maxTurns turns, the
// positions while following (tracking) and while away from the satellite
// (gap). A gap is only taken at seconds whose elevation is at most
// `gapElevationDeg`.
struct Layers {
    int maxTurns = 0;
    std::vector<std::vector<IntervalSet>> tracking;  // [second][turns]
    std::vector<std::vector<IntervalSet>> gap;       // [second][turns], turns >= 1
    bool feasible = false;
};

Layers runForward(const Problem& p, long double toleranceDeg, long double speedDegPerS,
                  int maxTurns, long double gapElevationDeg) {
    const std::size_t n = p.sky.size();
    const IntervalSet whole{{p.travel.minAzimuthDeg, p.travel.maxAzimuthDeg}};
    Layers layers;
    layers.maxTurns = maxTurns;
    layers.tracking.assign(n, std::vector<IntervalSet>(maxTurns + 1));
    layers.gap.assign(n, std::vector<IntervalSet>(maxTurns + 1));
    for (std::size_t t = 0; t < n; ++t) {
        const IntervalSet allowed = allowedSet(p.sky[t], p.travel, toleranceDeg, p.capDeg);
        const bool gapHere = p.sky[t].elevationDeg <= gapElevationDeg;
        const long double move = speedDegPerS * p.stepS[t];
        bool any = false;
        for (int c = 0; c <= maxTurns; ++c) {
            IntervalSet& track = layers.tracking[t][c];
            IntervalSet& away = layers.gap[t][c];
            if (t == 0) {
                // Before AOS the rotor can stand anywhere.
                if (c == 0)
                    track = allowed;
                if (c == 1 && gapHere)
                    away = whole;
            } else {
                const auto& before = layers.tracking[t - 1];
                const auto& beforeGap = layers.gap[t - 1];
                track = intersected(widened(united(before[c], beforeGap[c]), move), allowed);
                if (c >= 1 && gapHere)
                    away = intersected(widened(united(beforeGap[c], before[c - 1]), move), whole);
            }
            any = any || !track.empty() || !away.empty();
        }
        if (!any)
            return layers;  // nothing reaches on: infeasible
    }
    layers.feasible = true;
    return layers;
}

// The point of `window` where the rotor points nearest the satellite; on a
// tie the one that does not go over the top, then the one nearest `prefer`.
long double bestPoint(const Sky& s, const Interval& window, long double capDeg,
                      long double prefer) {
    std::vector<long double> candidates{window.low, window.high,
                                        std::clamp(prefer, window.low, window.high)};
    for (long double centre : {s.azimuthDeg, s.azimuthDeg + 180}) {
        long double k = std::round((window.low - centre) / 360);
        for (long double j = k - 1; j <= k + 2; ++j)
            candidates.push_back(std::clamp(centre + 360 * j, window.low, window.high));
    }
    long double best = candidates.front();
    std::optional<long double> bestError;  // none before the first candidate
    bool bestOver = true;
    for (long double r : candidates) {
        long double error = errorAt(s, r, capDeg);
        bool over = bestElevation(s, r, capDeg) > 90;
        constexpr long double sameDeg = 1e-9L;
        bool better = !bestError || error < *bestError - sameDeg;
        if (!better && error <= *bestError + sameDeg) {
            if (over != bestOver)
                better = !over;
            else
                better = std::fabs(r - prefer) < std::fabs(best - prefer);
        }
        if (better) {
            best = r;
            bestError = error;
            bestOver = over;
        }
    }
    return best;
}

struct PathPoint {
    long double azimuthDeg = 0;
    bool away = false;  // in a gap: not following the satellite
};

// Where a path read backwards starts: the layer of the last second with the
// fewest turns, following rather than away.
struct PathEnd {
    int turns = 0;
    bool away = false;
};

// Given the reachable sets of a run; returned: the end of the path, or none
// when the last second reaches nothing (the sets were never feasible).
std::optional<PathEnd> pathEnd(const Layers& layers) {
    const std::size_t last = layers.tracking.size() - 1;
    for (int c = 0; c <= layers.maxTurns; ++c) {
        for (bool g : {false, true}) {
            const IntervalSet& set = g ? layers.gap[last][c] : layers.tracking[last][c];
            if (!set.empty())
                return PathEnd{c, g};
        }
    }
    return std::nullopt;
}

// Given the sky at one second `s`, a reachable set there, the rotor azimuth
// `prefer` (degrees, the point after it on the path) and, for every second
// but the last, the window the rotor's speed allows around it (degrees in
// the rotor's coordinates; none: the whole set). Returned: the rotor azimuth
// of the set within the window that points nearest the satellite (while
// away: nearest `prefer`), ties going to the one nearer `prefer`; none when
// the window leaves nothing of the set.
std::optional<long double> pathPoint(const Sky& s, long double capDeg, const IntervalSet& set,
                                     long double prefer, bool away,
                                     const std::optional<Interval>& window) {
    constexpr long double sameScore = 1e-9L;
    std::optional<long double> best;
    long double bestScore = 0;
    for (const Interval& i : set) {
        const Interval w =
            window ? Interval{std::max(i.low, window->low), std::min(i.high, window->high)} : i;
        if (w.low > w.high)
            continue;
        const long double r =
            away ? std::clamp(prefer, w.low, w.high) : bestPoint(s, w, capDeg, prefer);
        const long double score = away ? std::fabs(r - prefer) : errorAt(s, r, capDeg);
        if (!best || score < bestScore - sameScore ||
            (score <= bestScore + sameScore && std::fabs(r - prefer) < std::fabs(*best - prefer))) {
            best = r;
            bestScore = score;
        }
    }
    return best;
}

// A path read backwards through the reachable sets: following wherever it
// can, and within what the sets allow the point nearest the satellite.
// Given the problem, the sets of a run at `speedDegPerS` (degrees a second);
// returned: one rotor azimuth a second of the problem's sky, each marked
// whether the rotor is away from the satellite there. Sets that never were
// feasible give the travel's centre throughout, marked away.
std::vector<PathPoint> readPath(const Problem& p, const Layers& layers, long double speedDegPerS) {
    const std::size_t n = p.sky.size();
    std::vector<PathPoint> path(n);
    const long double centre = (p.travel.minAzimuthDeg + p.travel.maxAzimuthDeg) / 2;
    const std::optional<PathEnd> end = pathEnd(layers);
    if (!end) {
        // Only for sets that were never feasible; the callers check first.
        for (PathPoint& point : path) point = {centre, true};
        return path;
    }
    int turns = end->turns;
    bool away = end->away;
    const IntervalSet& last = away ? layers.gap[n - 1][turns] : layers.tracking[n - 1][turns];
    path[n - 1] = {*pathPoint(p.sky[n - 1], p.capDeg, last, centre, away, std::nullopt), away};
    for (std::size_t t = n - 1; t-- > 0;) {
        const long double r = path[t + 1].azimuthDeg;
        const long double move = speedDegPerS * p.stepS[t + 1];
        // Predecessors in order of preference: following before away.
        struct Option {
            int turns;
            bool away;
        };
        std::vector<Option> options;
        if (!away) {
            options = {{turns, false}, {turns, true}};
        } else {
            options = {{turns - 1, false}, {turns, true}};
        }
        bool placed = false;
        for (const Option& o : options) {
            if (o.turns < 0 || (o.away && o.turns < 1))
                continue;
            const IntervalSet& set = o.away ? layers.gap[t][o.turns] : layers.tracking[t][o.turns];
            auto point =
                pathPoint(p.sky[t], p.capDeg, set, r, o.away, Interval{r - move, r + move});
            if (point) {
                path[t] = {*point, o.away};
                turns = o.turns;
                away = o.away;
                placed = true;
                break;
            }
        }
        if (!placed) {
            // Cannot happen for sets built forward; stay put rather than fail.
            path[t] = {r, away};
        }
    }
    return path;
}

// The smallest tolerance, to a few thousandths of a degree, that admits a
// path without a turn at the rotor's speed. 90 always does (every position
// is then within tolerance).
long double leastTolerance(const Problem& p) {
    long double low = 0, high = 90;
    if (runForward(p, 0, p.travel.speedDegPerS, 0, -1).feasible)
        return 0;
    for (int k = 0; k < 16; ++k) {
        long double mid = (low + high) / 2;
        if (runForward(p, mid, p.travel.speedDegPerS, 0, -1).feasible)
            high = mid;
        else
            low = mid;
    }
    return high;
}

// A rotor that follows the satellite's azimuth at this speed keeps up with
// every pass that does not come near the zenith: the test whether the
// travel itself, not the speed, forces a turn.
constexpr long double geometricSpeedDegPerS = 45;
// A plan over the top must gain this much accuracy before it is preferred
// to one that stays below 90 degrees elevation.
constexpr long double overTopGainDeg = 1;
constexpr int maxTurnsPlanned = 8;

struct Candidate {
    Problem problem;
    std::vector<PathPoint> path;
    long double toleranceDeg = 0;
    int turns = 0;
    long double gapElevationDeg = 0;
};

std::optional<Candidate> planWithoutTurn(const Problem& p) {
    if (!runForward(p, p.travel.toleranceDeg, geometricSpeedDegPerS, 0, -1).feasible)
        return std::nullopt;
    Candidate c;
    c.problem = p;
    c.toleranceDeg = leastTolerance(p);
    c.path = readPath(p, runForward(p, c.toleranceDeg, p.travel.speedDegPerS, 0, -1),
                      p.travel.speedDegPerS);
    return c;
}

std::optional<Candidate> planWithTurns(const Problem& p) {
    const long double tol = p.travel.toleranceDeg;
    const long double v = p.travel.speedDegPerS;
    for (int turns = 1; turns <= maxTurnsPlanned; ++turns) {
        if (!runForward(p, tol, v, turns, 90).feasible)
            continue;
        // The lowest elevation below which every turn fits: a search over
        // the pass's own elevations, the highest of them (a gap allowed at
        // every second) being as good as 90.
        std::vector<long double> elevations;
        for (const Sky& s : p.sky) elevations.push_back(s.elevationDeg);
        std::sort(elevations.begin(), elevations.end());
        elevations.erase(std::unique(elevations.begin(), elevations.end()), elevations.end());
        std::size_t low = 0, high = elevations.size() - 1;
        while (low < high) {
            std::size_t mid = (low + high) / 2;
            if (runForward(p, tol, v, turns, elevations[mid]).feasible)
                high = mid;
            else
                low = mid + 1;
        }
        const long double limit = elevations[high];
        Candidate c;
        c.problem = p;
        c.toleranceDeg = tol;
        c.turns = turns;
        c.gapElevationDeg = limit;
        c.path = readPath(p, runForward(p, tol, v, turns, limit), v);
        return c;
    }
    return std::nullopt;
}

PassPlan planFrom(const std::vector<TrackPoint>& track, const Candidate& c) {
    const Problem& p = c.problem;
    PassPlan plan;
    const std::size_t n = track.size();
    plan.commands.resize(n);
    long double previousElevation = 0;
    bool over = false;
    for (std::size_t t = 0; t < n; ++t) {
        const Sky& s = p.sky[t];
        RotorCommand& command = plan.commands[t];
        command.second = track[t].second;
        command.azimuthDeg = c.path[t].azimuthDeg;
        long double elevation = bestElevation(s, command.azimuthDeg, p.capDeg);
        if (t > 0) {
            // The elevation axis moves at the speed too (it seldom needs to).
            const long double move = p.travel.speedDegPerS * p.stepS[t];
            elevation = std::clamp(elevation, previousElevation - move, previousElevation + move);
        }
        previousElevation = elevation;
        command.elevationDeg = elevation;
        command.errorDeg = pointingErrorDeg(command.azimuthDeg, elevation, track[t].azimuthDeg,
                                            track[t].elevationDeg);
        plan.maxErrorDeg = std::max(plan.maxErrorDeg, command.errorDeg);
        over = over || elevation > 90 + 1e-9L;
        if (c.path[t].away) {
            if (t == 0 || !c.path[t - 1].away)
                ++plan.turnCount;
            plan.turnElevationDeg = std::max(plan.turnElevationDeg, s.elevationDeg);
        }
    }
    plan.kind = plan.turnCount > 0 ? PlanKind::WithTurn
                : over             ? PlanKind::OverTop
                                   : PlanKind::NoTurn;
    plan.prePositionAzimuthDeg = plan.commands.front().azimuthDeg;
    plan.prePositionElevationDeg = plan.commands.front().elevationDeg;
    const RotorTravel& travel = p.travel;
    long double azimuthWay = std::max(plan.prePositionAzimuthDeg - travel.minAzimuthDeg,
                                      travel.maxAzimuthDeg - plan.prePositionAzimuthDeg);
    long double elevationWay = std::max(plan.prePositionElevationDeg,
                                        travel.maxElevationDeg - plan.prePositionElevationDeg);
    plan.prePositionLeadS = std::max(azimuthWay, elevationWay) / travel.speedDegPerS;
    return plan;
}

// True when going from a0 to a1 the short way passes the compass azimuth `stop`.
bool crossesAzimuth(long double a0, long double a1, long double stop) {
    auto wrap = [](long double x) {
        long double w = std::fmod(x, 360.0L);
        if (w > 180)
            w -= 360;
        if (w <= -180)
            w += 360;
        return w;
    };
    long double x0 = wrap(a0 - stop);
    long double x1 = x0 + wrap(a1 - a0);
    return (x0 < 0) != (x1 < 0);
}

// Finite directions at rising seconds, and a travel with room in it.
bool isPlannable(const std::vector<TrackPoint>& track, const RotorTravel& travel) {
    for (std::size_t t = 0; t < track.size(); ++t) {
        if (!std::isfinite(track[t].azimuthDeg) || !std::isfinite(track[t].elevationDeg))
            return false;
        if (t > 0 && track[t].second <= track[t - 1].second)
            return false;
    }
    return std::isfinite(travel.minAzimuthDeg) && std::isfinite(travel.maxAzimuthDeg) &&
           travel.minAzimuthDeg < travel.maxAzimuthDeg && travel.maxElevationDeg > 0 &&
           travel.maxElevationDeg <= 180 && travel.speedDegPerS > 0 &&
           std::isfinite(travel.speedDegPerS) && travel.toleranceDeg >= 0 &&
           travel.toleranceDeg < 90;
}

// A long pass is planned on a coarser grid: a point is kept once the
// satellite has moved this far on the sky from the last one kept, or after
// this many seconds. At a rotor's speed of degrees per second the seconds
// between them do not matter; the plan is then drawn through every second
// in straight steps, which keep within the speed, and is off the satellite
// between two points by no more than it moved (a fraction of a beam).
constexpr std::size_t fineTrackPoints = 1800;
constexpr long double coarseStepDeg = 0.5L;
constexpr UtcSecond coarseStepMaxS = 60;

// The indices of `track` the planner sees: all of a short track; of a long
// one the first, the last and those the coarse grid keeps.
std::vector<std::size_t> plannedPoints(const std::vector<TrackPoint>& track) {
    std::vector<std::size_t> kept;
    if (track.size() <= fineTrackPoints) {
        for (std::size_t t = 0; t < track.size(); ++t) kept.push_back(t);
        return kept;
    }
    kept.push_back(0);
    for (std::size_t t = 1; t + 1 < track.size(); ++t) {
        const TrackPoint& last = track[kept.back()];
        if (track[t].second - last.second >= coarseStepMaxS ||
            pointingErrorDeg(last.azimuthDeg, std::max(last.elevationDeg, 0.0L),
                             track[t].azimuthDeg,
                             std::max(track[t].elevationDeg, 0.0L)) >= coarseStepDeg)
            kept.push_back(t);
    }
    kept.push_back(track.size() - 1);
    return kept;
}

Problem problemOf(const std::vector<TrackPoint>& track, const std::vector<std::size_t>& points,
                  const RotorTravel& travel) {
    Problem p;
    p.travel = travel;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const TrackPoint& point = track[points[k]];
        p.sky.push_back({point.azimuthDeg, std::max(point.elevationDeg, 0.0L)});
        p.stepS.push_back(
            k == 0 ? 0 : static_cast<long double>(point.second - track[points[k - 1]].second));
    }
    return p;
}

// The candidate planned on `points` of `track`, drawn through every second:
// straight between the kept points, a second in a gap where the point it
// leads to is.
Candidate throughEverySecond(const std::vector<TrackPoint>& track,
                             const std::vector<std::size_t>& points, const Candidate& coarse) {
    Candidate full = coarse;
    std::vector<std::size_t> all(track.size());
    for (std::size_t t = 0; t < track.size(); ++t) all[t] = t;
    full.problem = problemOf(track, all, coarse.problem.travel);
    full.problem.capDeg = coarse.problem.capDeg;
    full.path.assign(track.size(), {});
    full.path[0] = coarse.path[0];
    for (std::size_t k = 1; k < points.size(); ++k) {
        const std::size_t from = points[k - 1], to = points[k];
        const long double a0 = coarse.path[k - 1].azimuthDeg, a1 = coarse.path[k].azimuthDeg;
        const auto span = static_cast<long double>(track[to].second - track[from].second);
        for (std::size_t t = from + 1; t <= to; ++t) {
            const auto f = static_cast<long double>(track[t].second - track[from].second) / span;
            full.path[t] = {a0 + (a1 - a0) * f, coarse.path[k].away};
        }
    }
    return full;
}

}  // namespace

PassPlan planPass(const std::vector<TrackPoint>& track, const RotorTravel& travel) {
    if (track.empty() || !isPlannable(track, travel))
        return {};
    const std::vector<std::size_t> points = plannedPoints(track);
    const Problem base = problemOf(track, points, travel);
    Problem below = base;
    below.capDeg = std::min<long double>(travel.maxElevationDeg, 90);
    std::optional<Problem> overTop;
    if (travel.maxElevationDeg > 90) {
        overTop = base;
        overTop->capDeg = travel.maxElevationDeg;
    }

    std::optional<Candidate> chosen = planWithoutTurn(below);
    if (overTop) {
        std::optional<Candidate> over = planWithoutTurn(*overTop);
        if (over && (!chosen || over->toleranceDeg + overTopGainDeg < chosen->toleranceDeg))
            chosen = over;
    }
    if (!chosen) {
        chosen = planWithTurns(below);
        if (overTop) {
            std::optional<Candidate> over = planWithTurns(*overTop);
            if (over &&
                (!chosen || over->turns < chosen->turns ||
                 (over->turns == chosen->turns && over->gapElevationDeg < chosen->gapElevationDeg)))
                chosen = over;
        }
    }
    if (!chosen) {
        // More turns than any pass needs: follow as well as the rotor can.
        Candidate c;
        c.problem = below;
        c.toleranceDeg = leastTolerance(below);
        c.path = readPath(below, runForward(below, c.toleranceDeg, travel.speedDegPerS, 0, -1),
                          travel.speedDegPerS);
        chosen = c;
    }
    PassPlan plan =
        planFrom(track, points.size() == track.size() ? *chosen
                                                      : throughEverySecond(track, points, *chosen));
    plan.stopAzimuthsDeg = stopAzimuths(travel);
    plan.crossesStop = passCrossesStop(track, travel);
    return plan;
}

bool passCrossesStop(const std::vector<TrackPoint>& track, const RotorTravel& travel) {
    const std::vector<long double> stops = stopAzimuths(travel);
    for (std::size_t t = 1; t < track.size(); ++t) {
        for (long double stop : stops) {
            if (crossesAzimuth(track[t - 1].azimuthDeg, track[t].azimuthDeg, stop))
                return true;
        }
    }
    return false;
}

long double prePositionSeconds(const PassPlan& plan, const RotorTravel& travel,
                               long double azimuthDeg, long double elevationDeg) {
    long double way = std::max(std::fabs(plan.prePositionAzimuthDeg - azimuthDeg),
                               std::fabs(plan.prePositionElevationDeg - elevationDeg));
    return way / travel.speedDegPerS;
}

std::string planLine(const PassPlan& plan) {
    if (plan.commands.empty())
        return "";
    switch (plan.kind) {
        case PlanKind::NoTurn:
            return "Plan: " + common::formatFixed(plan.commands.front().azimuthDeg, 0) +
                   std::string("° bis "_cp437) +
                   common::formatFixed(plan.commands.back().azimuthDeg, 0) +
                   std::string("°, ohne Umdrehen"_cp437);
        case PlanKind::OverTop:
            return std::string("Plan: über Kopf"_cp437);
        case PlanKind::WithTurn:
            return "Plan: Umdrehen bei " + common::formatFixed(plan.turnElevationDeg, 0) +
                   std::string("° Elevation"_cp437);
    }
    return "";
}

}  // namespace tracker
