#include "tracker/plans/rotorplan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/program_runner.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/plans/passes.hpp"
#include "tracker/station/loading.hpp"

namespace {

using tracker::PassPlan;
using tracker::PlanKind;
using tracker::RotorTravel;
using tracker::TrackPoint;

constexpr double degree = 3.14159265358979323846 / 180;

// ---- Tracks ---------------------------------------------------------------

// A pass along a great circle of the sky at a steady angular rate: at the
// culmination the satellite stands at (tcaAzimuth, tcaElevation) and moves
// horizontally towards tcaAzimuth + 90 (clockwise) or - 90, so that it rises
// at tcaAzimuth - 90 and sets at tcaAzimuth + 90 (clockwise). For a pass
// through the zenith the culmination azimuth names the direction it comes
// from. Seconds with elevation >= 0 only.
std::vector<TrackPoint> greatCirclePass(double tcaAzimuth, double tcaElevation, bool clockwise,
                                        double rateDegPerS) {
    auto unit = [](double az, double el) {
        return std::vector<double>{std::cos(el * degree) * std::sin(az * degree),
                                   std::cos(el * degree) * std::cos(az * degree),
                                   std::sin(el * degree)};
    };
    std::vector<double> p, d;
    if (tcaElevation >= 90) {
        p = {0, 0, 1};
        d = unit(tcaAzimuth + 180, 0);  // from tcaAzimuth towards the opposite side
    } else {
        p = unit(tcaAzimuth, tcaElevation);
        d = unit(tcaAzimuth + (clockwise ? 90 : -90), 0);
    }
    std::vector<TrackPoint> track;
    const int half = static_cast<int>(std::ceil(180 / rateDegPerS));
    for (int t = -half; t <= half; ++t) {
        double angle = t * rateDegPerS * degree;
        double x = p[0] * std::cos(angle) + d[0] * std::sin(angle);
        double y = p[1] * std::cos(angle) + d[1] * std::sin(angle);
        double z = p[2] * std::cos(angle) + d[2] * std::sin(angle);
        double el = std::asin(std::clamp(z, -1.0, 1.0)) / degree;
        if (el < 0)
            continue;
        double az = std::atan2(x, y) / degree;
        if (az < 0)
            az += 360;
        track.push_back({1000000 + t, az, el});
    }
    return track;
}

// Every second of a scan of the tracker's model, as the pass search sees it.
std::vector<TrackPoint> realPass(const tracker::ElementSet& set, long long aosAfterEpochS,
                                 long long durationS) {
    tracker::Station station;  // 10 E, 53.5 N
    const long long epochS =
        static_cast<long long>(tracker::epochDayNumber(set) * 86400) + 1 + aosAfterEpochS;
    std::vector<TrackPoint> track;
    for (long long t = epochS - 5; t < epochS + durationS + 5; ++t) {
        auto o = tracker::computePosition(set, station, t / 86400.0L);
        if (o.lineOfSight.elevationDeg >= 0)
            track.push_back({t, o.lineOfSight.azimuthDeg, o.lineOfSight.elevationDeg});
    }
    return track;
}

// UOSAT 2 (UO-11) and ISS (ZARYA), 20 January 2018, from the real bulletin
// in the shared data (numbers as the element converter carries them over).
tracker::ElementSet uo11() {
    tracker::ElementSet s;
    s.name = "UO-11";
    s.epoch = 18020.70748358L;
    s.inclinationDeg = 97.6694L;
    s.raanDeg = 63.0532L;
    s.eccentricity = 0.0008022L;
    s.argPerigeeDeg = 197.3881L;
    s.meanAnomalyDeg = 162.7059L;
    s.meanMotion = 14.82974769L;
    s.decayRate = 0.0000007L;
    s.epochRev = 82258;
    return s;
}

tracker::ElementSet iss() {
    tracker::ElementSet s;
    s.name = "ISS";
    s.epoch = 18020.89808844L;
    s.inclinationDeg = 51.6424L;
    s.raanDeg = 32.9776L;
    s.eccentricity = 0.0003646L;
    s.argPerigeeDeg = 28.7227L;
    s.meanAnomalyDeg = 39.5332L;
    s.meanMotion = 15.54190080L;
    s.decayRate = 0.00002078L;
    s.epochRev = 9561;
    return s;
}

// ---- An independent search ------------------------------------------------

// The least angle from the satellite (a, e) that a rotor standing at azimuth
// r reaches by choosing its elevation: the distance to the vertical circle
// through r, asin(cos e |sin(a - r)|), where the nearest point of that circle
// lies within the rotor's elevation; for a rotor up to 90 and a satellite
// behind it, the zenith, 90 - e.
double leastError(double a, double e, double r, bool overTop) {
    double d = (a - r) * degree;
    if (!overTop && std::cos(d) < 0)
        return 90 - e;
    return std::asin(std::min(1.0, std::cos(e * degree) * std::fabs(std::sin(d)))) / degree;
}

// Every whole-degree rotor azimuth of the travel, every second: may the
// rotor follow within `tol` from AOS to LOS, moving at most its speed,
// leaving the satellite at most `turns` times and only while the elevation
// is at most `gapElevation`? A plain search over the grid; a grid path is a
// path, so the planner must do at least as well.
bool gridFeasible(const std::vector<TrackPoint>& track, const RotorTravel& travel, double tol,
                  int turns, double gapElevation) {
    const int low = static_cast<int>(std::ceil(static_cast<double>(travel.minAzimuthDeg)));
    const int high = static_cast<int>(std::floor(static_cast<double>(travel.maxAzimuthDeg)));
    const int width = high - low + 1;
    const bool overTop = travel.maxElevationDeg >= 180;
    const int step = static_cast<int>(std::floor(static_cast<double>(travel.speedDegPerS)));
    // follow[c][x], away[c][x]: may the rotor stand at x, following the
    // satellite or away from it, after c turns? Window sums over the last
    // second's states give "within a step of x".
    using Grid = std::vector<std::vector<char>>;
    Grid follow(turns + 1, std::vector<char>(width, 0)), away = follow, nf = follow, na = follow;
    std::vector<int> sumFollow(width + 1), sumAway(width + 1), sumBefore(width + 1);
    auto prefix = [width](const std::vector<char>& row, std::vector<int>& sum) {
        for (int x = 0; x < width; ++x) sum[x + 1] = sum[x] + row[x];
    };
    auto within = [width, step](const std::vector<int>& sum, int x) {
        int from = std::max(0, x - step), to = std::min(width - 1, x + step);
        return sum[to + 1] - sum[from] > 0;
    };
    std::vector<char> inTol(width);
    for (std::size_t t = 0; t < track.size(); ++t) {
        const double a = static_cast<double>(track[t].azimuthDeg);
        const double e = std::max(0.0, static_cast<double>(track[t].elevationDeg));
        const bool gapOk = e <= gapElevation;
        for (int x = 0; x < width; ++x) inTol[x] = leastError(a, e, low + x, overTop) <= tol;
        bool any = false;
        for (int c = 0; c <= turns; ++c) {
            if (t > 0) {
                std::vector<char> both(width);
                for (int x = 0; x < width; ++x) both[x] = follow[c][x] || away[c][x];
                prefix(both, sumFollow);
                prefix(away[c], sumAway);
                if (c > 0)
                    prefix(follow[c - 1], sumBefore);
            }
            for (int x = 0; x < width; ++x) {
                bool fromFollow = t == 0 ? c == 0 : within(sumFollow, x);
                bool fromAway =
                    t == 0 ? c == 1 : within(sumAway, x) || (c > 0 && within(sumBefore, x));
                nf[c][x] = fromFollow && inTol[x];
                na[c][x] = c >= 1 && fromAway && gapOk;
                any = any || nf[c][x] || na[c][x];
            }
        }
        if (!any)
            return false;
        follow.swap(nf);
        away.swap(na);
    }
    return true;
}

// The least maximum error of any grid path without a turn, to 0.05 degrees.
double gridLeastError(const std::vector<TrackPoint>& track, const RotorTravel& travel) {
    double low = 0, high = 90;
    while (high - low > 0.05) {
        double mid = (low + high) / 2;
        (gridFeasible(track, travel, mid, 0, -1) ? high : low) = mid;
    }
    return high;
}

// The lowest elevation below which every turn of a one-turn grid path fits.
double gridTurnElevation(const std::vector<TrackPoint>& track, const RotorTravel& travel) {
    std::vector<double> levels;
    for (const auto& p : track) levels.push_back(static_cast<double>(p.elevationDeg));
    std::sort(levels.begin(), levels.end());
    std::size_t low = 0, high = levels.size() - 1;
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (gridFeasible(track, travel, static_cast<double>(travel.toleranceDeg), 1, levels[mid]))
            high = mid;
        else
            low = mid + 1;
    }
    return levels[high];
}

// ---- What every plan must keep --------------------------------------------

void expectSound(const std::vector<TrackPoint>& track, const RotorTravel& travel,
                 const PassPlan& plan, const std::string& name) {
    ASSERT_EQ(plan.commands.size(), track.size()) << name;
    const double slack = 1e-6;
    double worst = 0;
    for (std::size_t t = 0; t < track.size(); ++t) {
        const auto& c = plan.commands[t];
        EXPECT_EQ(c.second, track[t].second) << name;
        EXPECT_GE(c.azimuthDeg, travel.minAzimuthDeg - slack) << name << " t=" << t;
        EXPECT_LE(c.azimuthDeg, travel.maxAzimuthDeg + slack) << name << " t=" << t;
        EXPECT_GE(c.elevationDeg, -slack) << name << " t=" << t;
        EXPECT_LE(c.elevationDeg, travel.maxElevationDeg + slack) << name << " t=" << t;
        if (t > 0) {
            long double dt = static_cast<long double>(track[t].second - track[t - 1].second);
            EXPECT_LE(std::fabs(c.azimuthDeg - plan.commands[t - 1].azimuthDeg),
                      travel.speedDegPerS * dt + slack)
                << name << " t=" << t;
            EXPECT_LE(std::fabs(c.elevationDeg - plan.commands[t - 1].elevationDeg),
                      travel.speedDegPerS * dt + slack)
                << name << " t=" << t;
        }
        // The error as the pointing direction's own unit vectors give it.
        double az = static_cast<double>(c.azimuthDeg) * degree;
        double el = static_cast<double>(c.elevationDeg) * degree;
        double sa = static_cast<double>(track[t].azimuthDeg) * degree;
        double se = static_cast<double>(track[t].elevationDeg) * degree;
        double dot = std::cos(el) * std::sin(az) * std::cos(se) * std::sin(sa) +
                     std::cos(el) * std::cos(az) * std::cos(se) * std::cos(sa) +
                     std::sin(el) * std::sin(se);
        double error = std::acos(std::clamp(dot, -1.0, 1.0)) / degree;
        EXPECT_NEAR(static_cast<double>(c.errorDeg), error, 1e-3) << name << " t=" << t;
        worst = std::max(worst, error);
    }
    EXPECT_NEAR(static_cast<double>(plan.maxErrorDeg), worst, 1e-3) << name;
    EXPECT_EQ(plan.prePositionAzimuthDeg, plan.commands.front().azimuthDeg) << name;
    EXPECT_EQ(plan.prePositionElevationDeg, plan.commands.front().elevationDeg) << name;
}

RotorTravel travel(double minAz, double maxAz, double maxEl) {
    RotorTravel t;
    t.minAzimuthDeg = minAz;
    t.maxAzimuthDeg = maxAz;
    t.maxElevationDeg = maxEl;
    return t;
}

// ---- The cases ------------------------------------------------------------

struct PlanCase {
    const char* name;
    std::vector<TrackPoint> track;
    RotorTravel travel;
    PlanKind kind;
    bool crossesStop;
};

std::vector<PlanCase> planCases() {
    // Synthetic passes at 0.5 degrees a second (a low orbit of about 800 km
    // seen overhead).
    auto acrossNorth = greatCirclePass(0, 40, true, 0.5);  // from about 300 to about 60
    auto acrossSouth = greatCirclePass(180, 30, true, 0.5);
    auto acrossEast = greatCirclePass(100, 20, true, 0.5);  // 10 to 190, over 90
    auto overhead = greatCirclePass(135, 89.5, true, 0.5);  // 45 to 225, half a degree off
    auto earlyStop = greatCirclePass(260, 40, true, 0.5);   // from about 170: over 180 low
    auto zenithPass = realPass(uo11(), 6318, 780);          // 164 to 263 to 346, 89.5 high
    auto northPass = realPass(uo11(), 228995, 763);         // 10 to 291 to 211, 50.9 high
    auto southPass = realPass(iss(), 5532, 632);            // 260 to 177 to 93, 59.8 high
    return {
        {"north, overlap 0..450", acrossNorth, travel(0, 450, 90), PlanKind::NoTurn, true},
        {"north, stop at north", acrossNorth, travel(0, 360, 90), PlanKind::WithTurn, true},
        {"north, stop at north, over the top", acrossNorth, travel(0, 360, 180), PlanKind::OverTop,
         true},
        {"north, stop at south", acrossNorth, travel(180, 540, 90), PlanKind::NoTurn, false},
        {"south, stop at south", acrossSouth, travel(180, 540, 90), PlanKind::WithTurn, true},
        {"south, -180..540", acrossSouth, travel(-180, 540, 90), PlanKind::NoTurn, true},
        {"over the stop at 90, one side of the overlap", acrossEast, travel(0, 450, 90),
         PlanKind::NoTurn, true},
        {"stop crossed low", earlyStop, travel(180, 540, 90), PlanKind::WithTurn, true},
        {"overhead, elevation to 180", overhead, travel(0, 360, 180), PlanKind::OverTop, false},
        {"overhead, elevation to 90", overhead, travel(0, 450, 90), PlanKind::NoTurn, true},
        {"UO-11 near the zenith, elevation to 180", zenithPass, travel(0, 360, 180),
         PlanKind::OverTop, false},
        {"UO-11 near the zenith, elevation to 90", zenithPass, travel(-180, 540, 90),
         PlanKind::NoTurn, true},
        // Rising at 164 just short of the stop at 180, it keeps that azimuth
        // until the zenith, where every azimuth points close enough: the
        // rotor swings to the far side there, lagging but without a turn.
        {"UO-11 near the zenith, interface stop 180", zenithPass, travel(180, 540, 90),
         PlanKind::NoTurn, true},
        {"UO-11 across north, overlap", northPass, travel(0, 450, 90), PlanKind::NoTurn, true},
        {"UO-11 across north, interface stop 0", northPass, travel(0, 360, 90), PlanKind::WithTurn,
         true},
        {"UO-11 across north, backwards", northPass, travel(0, 360, 180), PlanKind::OverTop, true},
        {"ISS across south, interface stop 180", southPass, travel(180, 540, 90),
         PlanKind::WithTurn, true},
        {"ISS across south, overlap", southPass, travel(0, 450, 90), PlanKind::NoTurn, false},
    };
}

TEST(PlanPass, KindAndSoundnessAgainstAGridSearch) {
    for (const PlanCase& c : planCases()) {
        ASSERT_FALSE(c.track.empty()) << c.name;
        PassPlan plan = tracker::planPass(c.track, c.travel);
        expectSound(c.track, c.travel, plan, c.name);
        EXPECT_EQ(plan.kind, c.kind) << c.name;
        EXPECT_EQ(plan.crossesStop, c.crossesStop) << c.name;
        EXPECT_EQ(tracker::passCrossesStop(c.track, c.travel), c.crossesStop) << c.name;
        const double tol = static_cast<double>(c.travel.toleranceDeg);
        const double least = gridLeastError(c.track, c.travel);
        if (c.kind == PlanKind::WithTurn) {
            // No path without a turn keeps within the tolerance, and the
            // turn comes no higher than the search's lowest.
            EXPECT_GT(least, tol) << c.name;
            EXPECT_EQ(plan.turnCount, 1) << c.name;
            const double level = gridTurnElevation(c.track, c.travel);
            EXPECT_LE(static_cast<double>(plan.turnElevationDeg), level + 1e-9) << c.name;
            EXPECT_GE(static_cast<double>(plan.turnElevationDeg), level - 2) << c.name;
        } else {
            // As good as the best grid path, up to the grid's half degree.
            EXPECT_EQ(plan.turnCount, 0) << c.name;
            EXPECT_LE(static_cast<double>(plan.maxErrorDeg), least + 0.05) << c.name;
            EXPECT_GE(static_cast<double>(plan.maxErrorDeg), least - 0.6) << c.name;
        }
    }
}

TEST(PlanPass, PathsDerivedByHand) {
    // Across north with 450 degrees of travel: the only copy of the start
    // (about 300) that leaves room to the end (about 60 = 420) is 300 itself.
    auto north = greatCirclePass(0, 40, true, 0.5);
    PassPlan overlap = tracker::planPass(north, travel(0, 450, 90));
    EXPECT_NEAR(static_cast<double>(overlap.commands.front().azimuthDeg),
                static_cast<double>(north.front().azimuthDeg), 1e-6);
    EXPECT_NEAR(static_cast<double>(overlap.commands.back().azimuthDeg),
                static_cast<double>(north.back().azimuthDeg) + 360, 1e-6);
    EXPECT_LT(overlap.maxErrorDeg, 1e-6);
    EXPECT_EQ(
        tracker::planLine(overlap),
        "Plan: " + std::to_string(std::lround(static_cast<double>(north.front().azimuthDeg))) +
            "\xF8 bis " +
            std::to_string(std::lround(static_cast<double>(north.back().azimuthDeg) + 360)) +
            "\xF8, ohne Umdrehen");

    // The same pass on a rotor of one turn with its stop at north and
    // elevation to 180: flown backwards, azimuth + 180, elevation 180 - e.
    PassPlan backwards = tracker::planPass(north, travel(0, 360, 180));
    for (std::size_t t = 0; t < north.size(); ++t) {
        EXPECT_NEAR(
            static_cast<double>(backwards.commands[t].azimuthDeg),
            static_cast<double>(north[t].azimuthDeg) + (north[t].azimuthDeg < 180 ? 180 : -180),
            1e-6);
        EXPECT_NEAR(static_cast<double>(backwards.commands[t].elevationDeg),
                    180 - static_cast<double>(north[t].elevationDeg), 1e-6);
    }
    EXPECT_EQ(tracker::planLine(backwards),
              "Plan: \x81"
              "ber Kopf");

    // Through the zenith, west to east, elevation to 180: the rotor holds one
    // azimuth (270, or 90 flown backwards first) and sweeps the elevation
    // from 0 to 180, exactly on the satellite.
    auto overhead = greatCirclePass(270, 90, true, 0.5);
    PassPlan top = tracker::planPass(overhead, travel(0, 360, 180));
    const double held = static_cast<double>(top.commands.front().azimuthDeg);
    EXPECT_TRUE(std::fabs(held - 270) < 1e-6 || std::fabs(held - 90) < 1e-6) << held;
    for (const auto& c : top.commands) EXPECT_NEAR(static_cast<double>(c.azimuthDeg), held, 1e-6);
    EXPECT_LT(top.maxErrorDeg, 1e-6);
    EXPECT_NEAR(static_cast<double>(top.commands.front().elevationDeg), held < 180 ? 180 : 0, 1);

    // Over the stop at 90 of a rotor of 0..450, from 10 to 190: only the
    // low copy fits (10 + 360 would end at 550), and it runs 10 to 190 as
    // the compass does.
    auto east = greatCirclePass(100, 20, true, 0.5);
    PassPlan side = tracker::planPass(east, travel(0, 450, 90));
    EXPECT_EQ(side.kind, PlanKind::NoTurn);
    EXPECT_NEAR(static_cast<double>(side.commands.front().azimuthDeg),
                static_cast<double>(east.front().azimuthDeg), 1e-6);
    EXPECT_NEAR(static_cast<double>(side.commands.back().azimuthDeg),
                static_cast<double>(east.back().azimuthDeg), 1e-6);
}

TEST(PlanPass, TurnAtTheLowestElevationAndItsLine) {
    // From about 170 over the stop at 180 while still low, culminating at
    // 260: the turn belongs at the start, where the satellite is low.
    auto pass = greatCirclePass(260, 40, true, 0.5);
    PassPlan plan = tracker::planPass(pass, travel(180, 540, 90));
    ASSERT_EQ(plan.kind, PlanKind::WithTurn);
    EXPECT_LT(plan.turnElevationDeg, 10);
    EXPECT_EQ(tracker::planLine(plan),
              "Plan: Umdrehen bei " +
                  std::to_string(std::lround(static_cast<double>(plan.turnElevationDeg))) +
                  "\xF8 Elevation");
    // Away from the satellite only at low elevation; following within the
    // tolerance everywhere else.
    for (std::size_t t = 0; t < pass.size(); ++t) {
        if (plan.commands[t].errorDeg > 5 + 1e-6) {
            EXPECT_LE(pass[t].elevationDeg, plan.turnElevationDeg + 1e-9) << t;
        }
    }
}

TEST(PlanPass, ALongPassPlannedOnACoarseGridKeepsEverySecond) {
    // AO-13's first pass of more than four hours after its epoch: a rotor
    // of 6 degrees a second follows a satellite that moves less than a
    // degree a minute exactly, so the plan, drawn straight through the
    // seconds between the points it was planned on, is off the satellite
    // by no more than the satellite moves between two of them.
    tracker::ElementSet ao13;
    ASSERT_EQ(tracker::loadDataSetFile(testsupport::sourcePath("tests/fixtures/tracker/ao13.sat"),
                                       1, ao13),
              tracker::DataSetResult::Loaded);
    const tracker::Station station;
    auto from = static_cast<tracker::UtcSecond>(tracker::epochDayNumber(ao13) * 86400);
    std::optional<tracker::Pass> pass;
    for (int k = 0; k < 20; ++k) {
        pass = tracker::findNextPass(ao13, station, from, 2 * 86400, 0);
        ASSERT_TRUE(pass);
        if (pass->aos && pass->los && pass->lastSecond - pass->firstSecond > 4 * 3600)
            break;
        from = pass->lastSecond + 1;
    }
    ASSERT_GT(pass->lastSecond - pass->firstSecond, 4 * 3600);
    const std::vector<TrackPoint> track = tracker::passTrack(ao13, station, *pass);
    for (const RotorTravel& t : {travel(0, 450, 90), travel(180, 540, 90), travel(0, 360, 180)}) {
        const PassPlan plan = tracker::planPass(track, t);
        expectSound(track, t, plan, "AO-13");
        EXPECT_NE(plan.kind, PlanKind::WithTurn);
        EXPECT_LE(static_cast<double>(plan.maxErrorDeg), 0.5);
    }
}

TEST(PlanPass, StopsPrePositionAndTheEmptyTrack) {
    EXPECT_EQ(tracker::stopAzimuths(travel(180, 540, 90)), std::vector<long double>{180});
    EXPECT_EQ(tracker::stopAzimuths(travel(0, 450, 90)), (std::vector<long double>{0, 90}));
    EXPECT_EQ(tracker::stopAzimuths(travel(-180, 540, 180)), std::vector<long double>{180});
    EXPECT_EQ(tracker::stopAzimuths(travel(-90, 200, 90)), (std::vector<long double>{270, 200}));

    auto north = greatCirclePass(0, 40, true, 0.5);
    PassPlan plan = tracker::planPass(north, travel(0, 450, 90));
    // From the farthest end of the travel at 6 degrees a second.
    const double start = static_cast<double>(plan.prePositionAzimuthDeg);
    EXPECT_NEAR(static_cast<double>(plan.prePositionLeadS), std::max(start, 450 - start) / 6, 1e-9);
    EXPECT_NEAR(
        static_cast<double>(tracker::prePositionSeconds(plan, travel(0, 450, 90), start - 60, 45)),
        std::max(60.0, 45 - static_cast<double>(plan.prePositionElevationDeg)) / 6, 1e-9);

    PassPlan none = tracker::planPass({}, travel(0, 450, 90));
    EXPECT_TRUE(none.commands.empty());
    EXPECT_EQ(tracker::planLine(none), "");

    // Input no plan can come from: nothing planned, nothing crashes.
    auto broken = north;
    broken[broken.size() / 2].azimuthDeg = std::nanl("");
    EXPECT_TRUE(tracker::planPass(broken, travel(0, 450, 90)).commands.empty());
    auto backwards = north;
    std::swap(backwards[3].second, backwards[4].second);
    EXPECT_TRUE(tracker::planPass(backwards, travel(0, 450, 90)).commands.empty());
    RotorTravel still = travel(0, 450, 90);
    still.speedDegPerS = 0;
    EXPECT_TRUE(tracker::planPass(north, still).commands.empty());
    EXPECT_TRUE(tracker::planPass(north, travel(450, 0, 90)).commands.empty());
}

// ---- The station file -----------------------------------------------------

TEST(RotorTravelFromKeys, StationFileLines) {
    const std::string outside = std::string("liegt au\xE1") + "erhalb von ";
    struct Case {
        const char* name;
        std::string file;
        bool ok;
        double minAz, maxAz, maxEl, speed, tolerance;
        std::string error;  // start of the travel's message
        std::string heard;  // what the station file's reading says, "" for nothing
    } cases[] = {
        {"no rotor keys: the default stop", "LAENGE: 10.0\r\n", true, 180, 540, 90, 6, 5, "", ""},
        {"ANSCHLAG as the rotor utility rounds it", "ANSCHLAG: 90.5\r\n", true, 90, 450, 90, 6, 5,
         "", ""},
        {"ANSCHLAG invalid is 0", "ANSCHLAG: abc\r\n", true, 0, 360, 90, 6, 5, "",
         "SAT.DAT Zeile 1: ANSCHLAG abc ist keine Zahl; es gilt 0."},
        {"ANSCHLAG negative", "ANSCHLAG: -90\r\n", true, -90, 270, 90, 6, 5, "", ""},
        // 65626 - 65536 = 90.
        {"ANSCHLAG wraps at 16 bits", "ANSCHLAG: 65626\r\n", true, 90, 450, 90, 6, 5, "",
         "SAT.DAT Zeile 1: ANSCHLAG 65626 " + outside + "-32768 bis 32767; es gilt 90."},
        {"the last ANSCHLAG counts", "ANSCHLAG: 10\r\nANSCHLAG: 20\r\n", true, 20, 380, 90, 6, 5,
         "", ""},
        {"a blank in front of the key", " ANSCHLAG: 10\r\n", true, 180, 540, 90, 6, 5, "", ""},
        {"speed and tolerance with decimals", "ROTORTEMPO: 2.5\r\nROTORTOLERANZ: 7.5\r\n", true,
         180, 540, 90, 2.5, 7.5, "", ""},
        {"range narrows the interface's turn", "ANSCHLAG: 180\r\nROTORBEREICH: 200 500.5 80\r\n",
         true, 200, 500.5, 80, 6, 5, "", ""},
        {"range beyond the interface", "ROTORBEREICH: 0 450 90\r\n", false, 0, 0, 0, 0, 0,
         "ROTORBEREICH 0 450 90 kann dieser Rotor nicht", ""},
        {"interface has no elevation over 90", "ROTORBEREICH: 180 540 180\r\n", false, 0, 0, 0, 0,
         0, "ROTORBEREICH 180 540 180 kann dieser Rotor nicht", ""},
        {"a Hamlib rotor known only by its keys", "ROTOR: 1\r\nROTORBEREICH: -180 540 180\r\n",
         true, -180, 540, 180, 6, 5, "", ""},
        {"a Hamlib rotor without range", "ROTOR: 1\r\nANSCHLAG: 0\r\n", true, 0, 360, 90, 6, 5, "",
         ""},
        {"AZMIN not below AZMAX", "ROTOR: 1\r\nROTORBEREICH: 450 0 90\r\n", false, 0, 0, 0, 0, 0,
         "ROTORBEREICH 450 0 90 ist kein Bereich", ""},
        {"more than two turns", "ROTOR: 1\r\nROTORBEREICH: 0 800 90\r\n", false, 0, 0, 0, 0, 0,
         "ROTORBEREICH 0 800 90 ist kein Bereich", ""},
        // A bad key is said and keeps what was in force: the stop's one turn stays.
        {"two numbers", "ANSCHLAG: 180\r\nROTORBEREICH: 0 360\r\n", true, 180, 540, 90, 6, 5, "",
         "SAT.DAT Zeile 2: ROTORBEREICH braucht drei Zahlen (AZMIN AZMAX ELMAX), nicht \"0 360\"; "
         "es gilt der Bereich des Rotors."},
        {"a word for a number", "ROTORBEREICH: 0 viel 90\r\n", true, 180, 540, 90, 6, 5, "",
         "SAT.DAT Zeile 1: ROTORBEREICH braucht drei Zahlen"},
        {"speed zero", "ANSCHLAG: 180\r\nROTORTEMPO: 0\r\n", true, 180, 540, 90, 6, 5, "",
         "SAT.DAT Zeile 2: ROTORTEMPO braucht eine Zahl \x81"
         "ber 0 bis 360 (Grad je Sekunde), "
         "nicht \"0\"; es gilt 6."},
        {"speed with a unit", "ROTORTEMPO: 3 Grad\r\n", true, 180, 540, 90, 6, 5, "",
         "SAT.DAT Zeile 1: ROTORTEMPO braucht"},
        {"a bad speed after a good one", "ROTORTEMPO: 3\r\nROTORTEMPO: 400\r\n", true, 180, 540, 90,
         3, 5, "",
         "SAT.DAT Zeile 2: ROTORTEMPO braucht eine Zahl \x81"
         "ber 0 bis 360 (Grad "
         "je Sekunde), nicht \"400\"; es gilt 3."},
        {"tolerance 90", "ROTORTOLERANZ: 90\r\n", true, 180, 540, 90, 6, 5, "",
         "SAT.DAT Zeile 1: ROTORTOLERANZ braucht eine Zahl von 0 bis unter 90 (Grad), nicht "
         "\"90\"; es gilt 5."},
        {"tolerance negative", "ROTORTOLERANZ: -1\r\n", true, 180, 540, 90, 6, 5, "",
         "SAT.DAT Zeile 1: ROTORTOLERANZ braucht"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        dir.write("SAT.DAT", c.file);
        const tracker::StationFile file = tracker::readStationFile(dir.file("sat.dat"));
        std::vector<std::string> heard;
        tracker::sayNotes(file, {tracker::KeyUse::RotorStop, tracker::KeyUse::RotorPlan},
                          [&heard](std::string_view line) { heard.emplace_back(line); });
        if (c.heard.empty()) {
            EXPECT_TRUE(heard.empty()) << c.name << ": " << heard.front();
        } else {
            ASSERT_EQ(heard.size(), 1U) << c.name;
            EXPECT_EQ(heard[0].rfind(c.heard, 0), 0U) << c.name << ": " << heard[0];
        }
        tracker::RotorTravelResult result =
            tracker::rotorTravelFromKeys(tracker::rotorPlanKeys(file));
        ASSERT_EQ(result.travel.has_value(), c.ok) << c.name << ": " << result.error;
        if (!c.ok) {
            EXPECT_EQ(result.error.rfind(c.error, 0), 0U) << c.name << ": " << result.error;
            continue;
        }
        EXPECT_TRUE(result.error.empty()) << c.name;
        EXPECT_EQ(result.travel->minAzimuthDeg, c.minAz) << c.name;
        EXPECT_EQ(result.travel->maxAzimuthDeg, c.maxAz) << c.name;
        EXPECT_EQ(result.travel->maxElevationDeg, c.maxEl) << c.name;
        EXPECT_EQ(result.travel->speedDegPerS, c.speed) << c.name;
        EXPECT_EQ(result.travel->toleranceDeg, c.tolerance) << c.name;
    }
}

TEST(RotorTravelFromKeys, ARangeNarrowsWhatTheRotorReports) {
    tracker::StationRotorKeys keys;
    keys.hamlibRotor = true;
    RotorTravel reported = travel(-180, 540, 180);
    auto plain = tracker::rotorTravelFromKeys(keys, reported);
    ASSERT_TRUE(plain.travel);
    EXPECT_EQ(plain.travel->minAzimuthDeg, -180);  // ANSCHLAG plays no part
    EXPECT_EQ(plain.travel->maxElevationDeg, 180);

    keys.rangeGiven = true;
    keys.rangeMinAzimuthDeg = 0;
    keys.rangeMaxAzimuthDeg = 450;
    keys.rangeMaxElevationDeg = 90;
    auto narrowed = tracker::rotorTravelFromKeys(keys, reported);
    ASSERT_TRUE(narrowed.travel);
    EXPECT_EQ(narrowed.travel->maxAzimuthDeg, 450);
    EXPECT_EQ(narrowed.travel->maxElevationDeg, 90);

    keys.rangeMaxElevationDeg = 180;
    auto tooHigh = tracker::rotorTravelFromKeys(keys, travel(0, 450, 90));
    EXPECT_FALSE(tooHigh.travel);
    EXPECT_EQ(tooHigh.error,
              "ROTORBEREICH 0 450 180 kann dieser Rotor nicht: er dreht von 0 bis 450 Grad, "
              "Elevation bis 90 Grad.");
}

TEST(RotorTravelFromKeys, AMissingStationFileGivesTheDefaults) {
    testsupport::TempDir dir;
    const tracker::StationFile file = tracker::readStationFile(dir.file("SAT.DAT"));
    const tracker::StationRotorKeys keys = tracker::rotorPlanKeys(file);
    EXPECT_FALSE(keys.fileFound);
    auto result = tracker::rotorTravelFromKeys(keys);
    ASSERT_TRUE(result.travel);
    EXPECT_EQ(result.travel->minAzimuthDeg, 180);
    EXPECT_EQ(result.travel->maxAzimuthDeg, 540);
}

}  // namespace
