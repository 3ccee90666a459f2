#include "tracker/plans/passes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/station/loading.hpp"

namespace {

using tracker::ElementSet;
using tracker::Pass;
using tracker::PassList;
using tracker::PassOutcome;
using tracker::Station;
using tracker::TrackPoint;
using tracker::UtcSecond;

constexpr UtcSecond day = 86400;
constexpr UtcSecond hour = 3600;
// 21 January 2018 0:00 UTC, a day after the sets' epochs: 365 * 118 + 30 + 21 days.
constexpr UtcSecond jan21 = 43121 * day;

// EXPECT rather than ASSERT, because ASSERT macros only work in functions that return void. A
// failed load is therefore reported with the file name and the test runs on with whatever the set
// then holds.
ElementSet fixtureSet(const std::string& file) {
    ElementSet set;
    EXPECT_EQ(tracker::loadDataSetFile(
                  testsupport::sourcePath("tests/fixtures/tracker/passes/" + file), 1, set),
              tracker::DataSetResult::Loaded)
        << file;
    return set;
}

// The cast comes before the division: with integers, s / day would drop the time of day and give
// the same position for all seconds of a day.
long double elevationAt(const ElementSet& set, const Station& station, UtcSecond s) {
    return tracker::computePosition(set, station, static_cast<long double>(s) / day)
        .lineOfSight.elevationDeg;
}

// The elevations of every second from `first` on, `count` of them.
struct Scan {
    UtcSecond first = 0;
    std::vector<long double> elevationDeg;
    // There is no bounds check: s must lie from first to first + size - 1.
    long double at(UtcSecond s) const { return elevationDeg[static_cast<std::size_t>(s - first)]; }
};

Scan scanEverySecond(const ElementSet& set, const Station& station, UtcSecond first,
                     UtcSecond count) {
    Scan scan{first, {}};
    scan.elevationDeg.reserve(static_cast<std::size_t>(count));
    for (UtcSecond s = first; s < first + count; ++s)
        scan.elevationDeg.push_back(elevationAt(set, station, s));
    return scan;
}

struct ExpectedPass {
    // Empty when the run already begins on the earliest second looked at, so that its true rise is
    // unknown; los is empty in the same way at the latest second.
    std::optional<UtcSecond> aos;
    UtcSecond tca = 0;
    long double tcaElevationDeg = 0;
    std::optional<UtcSecond> los;
};

struct Expected {
    PassOutcome outcome = PassOutcome::NeverRises;
    std::vector<ExpectedPass> passes;
};

// What the definition gives, read off a scan of every followed second: the
// runs at or above the minimum that start in the window or hold its start.
Expected bruteForce(const Scan& scan, UtcSecond start, UtcSecond window, long double minDeg) {
    // Both limits are inclusive. With start 0 and a window of 3600 they are -86400 and 89999,
    // which is window + 2 * day = 176400 seconds, the count the scan must hold.
    const UtcSecond earliest = start - day;
    const UtcSecond latest = start + window - 1 + day;
    Expected expected;
    for (UtcSecond s = earliest; s <= latest; ++s) {
        if (scan.at(s) < minDeg)
            continue;
        const UtcSecond runFirst = s;
        UtcSecond runLast = s;
        while (runLast + 1 <= latest && scan.at(runLast + 1) >= minDeg) ++runLast;
        // Continues behind the run: the loop's own increment then lands on a second that is below
        // the minimum or past the latest, so no run is counted twice.
        s = runLast;
        // The last second of a run still belongs to it, so a start exactly on the LOS finds the
        // pass in progress.
        const bool holdsStart = runFirst <= start && start <= runLast;
        const bool risesInWindow = runFirst >= start && runFirst < start + window;
        if (!holdsStart && !risesInWindow)
            continue;
        ExpectedPass pass;
        if (runFirst > earliest)
            pass.aos = runFirst;
        if (runLast < latest)
            pass.los = runLast;
        UtcSecond from = runFirst;
        UtcSecond to = runLast;
        // The run fills the whole span, so it has neither rise nor set. Its highest point is then
        // looked for in the window alone, not in the extra days on either side.
        if (!pass.aos && !pass.los) {
            from = start;
            to = start + window - 1;
            expected.outcome = PassOutcome::NeverSets;
        }
        pass.tca = from;
        // The strict comparison keeps the earliest second when several share the highest
        // elevation.
        for (UtcSecond t = from; t <= to; ++t)
            if (scan.at(t) > scan.at(pass.tca))
                pass.tca = t;
        pass.tcaElevationDeg = scan.at(pass.tca);
        expected.passes.push_back(pass);
    }
    // NeverSets must not be overwritten here, since that case has an entry in the list too. An
    // empty list keeps the default, NeverRises.
    if (expected.outcome != PassOutcome::NeverSets && !expected.passes.empty())
        expected.outcome = PassOutcome::Passes;
    return expected;
}

std::optional<UtcSecond> secondOf(const std::optional<TrackPoint>& point) {
    if (!point)
        return std::nullopt;
    return point->second;
}

// Elevations are compared exactly, without a tolerance: the search must report the very value that
// computePosition gives for that second. The size is asserted first because the loop indexes both
// lists.
void expectSame(const Expected& expected, const PassList& found, const Scan& scan) {
    EXPECT_EQ(found.outcome, expected.outcome);
    ASSERT_EQ(found.passes.size(), expected.passes.size());
    for (std::size_t i = 0; i < found.passes.size(); ++i) {
        const Pass& pass = found.passes[i];
        const ExpectedPass& want = expected.passes[i];
        SCOPED_TRACE("pass " + std::to_string(i));
        EXPECT_EQ(secondOf(pass.aos), want.aos);
        EXPECT_EQ(pass.tca.second, want.tca);
        EXPECT_EQ(pass.tca.elevationDeg, want.tcaElevationDeg);
        EXPECT_EQ(secondOf(pass.los), want.los);
        if (pass.aos) {
            EXPECT_EQ(pass.aos->elevationDeg, scan.at(pass.aos->second));
        }
        if (pass.los) {
            EXPECT_EQ(pass.los->elevationDeg, scan.at(pass.los->second));
        }
    }
}

struct Case {
    const char* name;
    const char* file;
    UtcSecond start;
    UtcSecond window;
    long double minElevationDeg;
    PassOutcome outcome;
};

class PassSearchMatchesEverySecond : public ::testing::TestWithParam<Case> {};

TEST_P(PassSearchMatchesEverySecond, ForOrbitsOfEveryClass) {
    const Case& c = GetParam();
    const ElementSet set = fixtureSet(c.file);
    const Station station;
    const Scan scan = scanEverySecond(set, station, c.start - day, c.window + 2 * day);
    const Expected expected = bruteForce(scan, c.start, c.window, c.minElevationDeg);
    // Tests the case itself before the search: if the fixture or the window no longer produces the
    // intended outcome, the comparison below would prove something else.
    ASSERT_EQ(expected.outcome, c.outcome) << "the case does not show what it is meant to";
    expectSame(expected, tracker::findPasses(set, station, c.start, c.window, c.minElevationDeg),
               scan);
}

// The METEOSAT set stands for two outcomes, with only the minimum changed: its elevation has to
// stay at or above 0 and below 40 degrees throughout. The names become parts of test names, so
// they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sets, PassSearchMatchesEverySecond,
    ::testing::Values(
        Case{"IssLowOrbit", "ISS.SAT", jan21, day, 0, PassOutcome::Passes},
        Case{"IssTenDegrees", "ISS.SAT", jan21 + 5 * hour, day, 10, PassOutcome::Passes},
        Case{"Ao7", "AO7.SAT", jan21, day, 0, PassOutcome::Passes},
        Case{"GpsMediumOrbit", "GPS.SAT", jan21, 2 * day, 0, PassOutcome::Passes},
        Case{"MolniyaHighEccentricity", "MOLNIYA.SAT", jan21, 2 * day, 0, PassOutcome::Passes},
        Case{"MolniyaThirtyDegrees", "MOLNIYA.SAT", jan21, 2 * day, 30, PassOutcome::Passes},
        Case{"GeostationaryNeverSets", "METEOSAT.SAT", jan21, day, 0, PassOutcome::NeverSets},
        Case{"GeostationaryNeverRises", "METEOSAT.SAT", jan21, day, 40, PassOutcome::NeverRises},
        Case{"IssNeverRisesAtEightyNine", "ISS.SAT", jan21, 6 * hour, 89, PassOutcome::NeverRises}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Cases placed on the passes a scan of every second finds: the search must
// agree with the scan however the window and the minimum fall on them.
class PassSearchAtEdges : public ::testing::Test {
  protected:
    // The members are initialised in the order of declaration and each later one uses earlier
    // ones, so scan must stay behind set and station, and day21 behind scan.
    const ElementSet set = fixtureSet("ISS.SAT");
    const Station station;
    // Covers jan21 - 2 days up to, but not including, jan21 + 3 days. After the day bruteForce
    // adds on each side, a test may use starts from jan21 - day on and windows that end by jan21 +
    // 2 * day. The fixture is built anew for each test, so each one pays for these 432000
    // positions.
    const Scan scan = scanEverySecond(set, station, jan21 - 2 * day, 5 * day);
    // The passes of 21 January with the horizon as minimum.
    const Expected day21 = bruteForce(scan, jan21, day, 0);

    // atLeast keeps a comparison of two empty lists from passing as agreement.
    void expectAgrees(UtcSecond start, UtcSecond window, long double minDeg,
                      std::size_t atLeast = 1) {
        const Expected expected = bruteForce(scan, start, window, minDeg);
        ASSERT_GE(expected.passes.size(), atLeast);
        expectSame(expected, tracker::findPasses(set, station, start, window, minDeg), scan);
    }
};

TEST_F(PassSearchAtEdges, AGrazingPassOfOneSecondIsFound) {
    ASSERT_FALSE(day21.passes.empty());
    // With the minimum at a pass's highest elevation that pass lasts one second.
    for (const ExpectedPass& pass : day21.passes) {
        SCOPED_TRACE(pass.tca);
        const Expected grazing = bruteForce(scan, jan21, day, pass.tcaElevationDeg);
        ASSERT_FALSE(grazing.passes.empty());
        bool single = false;
        // One single-second pass is enough: passes that climb higher than this one still last
        // longer at the same minimum.
        for (const ExpectedPass& p : grazing.passes) single = single || (p.aos == p.los);
        EXPECT_TRUE(single);
        expectSame(grazing, tracker::findPasses(set, station, jan21, day, pass.tcaElevationDeg),
                   scan);
    }
}

TEST_F(PassSearchAtEdges, APassInProgressAtTheStartKeepsItsTrueAos) {
    const ExpectedPass& pass = day21.passes.at(1);
    // Starts one second after AOS, halfway, and on the LOS itself. With AOS 1000 and LOS 1600
    // these are 1001, 1300 and 1600, and the pass is in progress at all three.
    for (UtcSecond into : {UtcSecond{1}, (*pass.los - *pass.aos) / 2, *pass.los - *pass.aos}) {
        SCOPED_TRACE(into);
        const UtcSecond start = *pass.aos + into;
        expectAgrees(start, 3 * hour, 0);
        const PassList found = tracker::findPasses(set, station, start, 3 * hour, 0);
        ASSERT_FALSE(found.passes.empty());
        EXPECT_EQ(secondOf(found.passes.front().aos), pass.aos);
    }
}

TEST_F(PassSearchAtEdges, TheWindowEndsBeforeItsLastSecondPlusOne) {
    const ExpectedPass& pass = day21.passes.at(2);
    // AOS on the window's last second: listed; one second later: not.
    const UtcSecond start = jan21;
    // If AOS comes 5000 seconds after the start, a window of 5001 covers offsets 0 to 5000 and
    // includes it, while a window of 5000 ends at 4999.
    const Expected in = bruteForce(scan, start, *pass.aos - start + 1, 0);
    const Expected out = bruteForce(scan, start, *pass.aos - start, 0);
    ASSERT_EQ(in.passes.size(), out.passes.size() + 1);
    expectSame(in, tracker::findPasses(set, station, start, *pass.aos - start + 1, 0), scan);
    expectSame(out, tracker::findPasses(set, station, start, *pass.aos - start, 0), scan);
    // The start on the second after a LOS: that pass is over.
    expectAgrees(*pass.los + 1, day, 0);
    const PassList after = tracker::findPasses(set, station, *pass.los + 1, day, 0);
    ASSERT_FALSE(after.passes.empty());
    // An empty optional orders below any value, so a first pass without an AOS fails here as well.
    EXPECT_GT(secondOf(after.passes.front().aos), pass.los);
}

TEST_F(PassSearchAtEdges, FindNextPassGivesTheFirstPassTheScanFinds) {
    // The second start lies behind the first AOS, so the pass already under way must be returned,
    // not the one after it; the third start has just left that pass.
    for (UtcSecond from : {jan21, *day21.passes.at(0).aos + 10, *day21.passes.at(0).los + 1}) {
        SCOPED_TRACE(from);
        const Expected expected = bruteForce(scan, from, 12 * hour, 0);
        ASSERT_FALSE(expected.passes.empty());
        const std::optional<Pass> next = tracker::findNextPass(set, station, from, 12 * hour, 0);
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(secondOf(next->aos), expected.passes.front().aos);
        EXPECT_EQ(next->tca.second, expected.passes.front().tca);
        EXPECT_EQ(secondOf(next->los), expected.passes.front().los);
    }
}

// An empty result covers both outcomes here, although findPasses lists an entry for a satellite
// that never sets.
TEST(PassSearch, FindNextPassIsEmptyForASatelliteThatNeverSetsOrNeverRises) {
    const ElementSet geo = fixtureSet("METEOSAT.SAT");
    const Station station;
    EXPECT_FALSE(tracker::findNextPass(geo, station, jan21, day, 0).has_value());
    EXPECT_FALSE(tracker::findNextPass(geo, station, jan21, day, 40).has_value());
}

TEST(PassSearch, ThePassTrackHoldsEverySecondFromAosToLos) {
    const ElementSet set = fixtureSet("ISS.SAT");
    const Station station;
    const PassList list = tracker::findPasses(set, station, jan21, day, 0);
    ASSERT_FALSE(list.passes.empty());
    const Pass& pass = list.passes.front();
    const std::vector<TrackPoint> track = tracker::passTrack(set, station, pass);
    // Both ends count: AOS 100 and LOS 700 make 601 points.
    ASSERT_EQ(track.size(), static_cast<std::size_t>(pass.los->second - pass.aos->second + 1));
    EXPECT_EQ(track.front().second, pass.aos->second);
    EXPECT_EQ(track.back().second, pass.los->second);
    for (std::size_t i = 0; i < track.size(); ++i) {
        EXPECT_EQ(track[i].second, pass.aos->second + static_cast<UtcSecond>(i));
        EXPECT_GE(track[i].elevationDeg, 0);
        EXPECT_LE(track[i].elevationDeg, pass.tca.elevationDeg);
    }
}

TEST(PassSearch, ASetThatCannotBePropagatedNeverRises) {
    ElementSet broken = fixtureSet("ISS.SAT");
    // A closed orbit needs an eccentricity below 1, so no position follows from this set; the
    // search must still return, with an ordinary outcome.
    broken.eccentricity = 1.5L;
    const PassList list = tracker::findPasses(broken, Station{}, jan21, 6 * hour, 0);
    EXPECT_EQ(list.outcome, PassOutcome::NeverRises);
}

// In SGP4 mode every pass rises at the first second at or above the horizon,
// as the model's own look at each second says.
TEST(PassSearch, InSgp4ModeTheRiseIsTheFirstSecondUp) {
    const ElementSet set = fixtureSet("ISS.SAT");
    Station station;
    station.orbitModel = tracker::OrbitModel::Sgp4;
    const PassList list = tracker::findPasses(set, station, jan21, day, 0);
    ASSERT_FALSE(list.passes.empty());
    for (const Pass& pass : list.passes) {
        ASSERT_TRUE(pass.aos.has_value());
        const UtcSecond aos = pass.aos->second;
        SCOPED_TRACE(aos);
        EXPECT_GE(tracker::trackPointAt(set, station, aos).elevationDeg, 0);
        EXPECT_LT(tracker::trackPointAt(set, station, aos - 1).elevationDeg, 0);
    }
}

// SGP4 refuses an eccentricity of 1 or more: such a set has no position, and
// the track the rotor follows must hold it below the horizon, never at 0.
TEST(PassSearch, ASetSgp4GivesNoPositionForIsBelowTheHorizonInSgp4Mode) {
    ElementSet broken = fixtureSet("ISS.SAT");
    broken.eccentricity = 1.5L;
    Station station;
    station.orbitModel = tracker::OrbitModel::Sgp4;
    EXPECT_EQ(tracker::findPasses(broken, station, jan21, 6 * hour, 0).outcome,
              PassOutcome::NeverRises);
    for (UtcSecond second : {jan21, jan21 + hour, jan21 + 5 * hour}) {
        EXPECT_TRUE(
            tracker::computePosition(broken, station, static_cast<long double>(second) / day)
                .modelError.has_value());
        EXPECT_LT(tracker::trackPointAt(broken, station, second).elevationDeg, 0);
    }
}

}  // namespace

namespace {

// Elevation limit, speed and tolerance keep the defaults of RotorTravel.
tracker::RotorTravel travelOf(long double minAz, long double maxAz) {
    tracker::RotorTravel travel;
    travel.minAzimuthDeg = minAz;
    travel.maxAzimuthDeg = maxAz;
    return travel;
}

// The stop test of the rotor's plan on the track of every second, against the
// search that skips the seconds which cannot cross: on its own, and within the
// pass search, along the looks it took of the pass.
TEST(PassSearch, TheStopCrossingAgreesWithTheTrackOfEverySecond) {
    const Station station;
    const std::vector<tracker::RotorTravel> travels = {travelOf(180, 540), travelOf(0, 360),
                                                       travelOf(0, 450),   travelOf(-180, 540),
                                                       travelOf(90, 450),  travelOf(270, 630)};
    int crossing = 0;
    int notCrossing = 0;
    for (const char* file : {"ISS.SAT", "AO7.SAT", "MOLNIYA.SAT", "GPS.SAT"}) {
        const ElementSet set = fixtureSet(file);
        const tracker::PassModel model = tracker::passModelFor(set, station);
        const PassList list = tracker::findPasses(set, station, jan21, day, 0);
        for (const tracker::RotorTravel& travel : travels) {
            const PassList withStops = tracker::findPasses(model, jan21, day, 0, travel);
            ASSERT_EQ(withStops.passes.size(), list.passes.size());
            for (std::size_t i = 0; i < list.passes.size(); ++i) {
                const Pass& pass = list.passes[i];
                SCOPED_TRACE(std::string(file) + " " + std::to_string(pass.firstSecond) + " " +
                             std::to_string(static_cast<double>(travel.minAzimuthDeg)));
                const bool expected =
                    tracker::passCrossesStop(tracker::passTrack(set, station, pass), travel);
                EXPECT_EQ(tracker::runCrossesStop(set, station, pass.firstSecond, pass.lastSecond,
                                                  travel),
                          expected);
                EXPECT_EQ(withStops.passes[i].crossesStop, std::optional<bool>(expected));
                EXPECT_FALSE(pass.crossesStop.has_value());
                ++(expected ? crossing : notCrossing);
            }
        }
    }
    // Both answers must have been asked for.
    EXPECT_GT(crossing, 10);
    EXPECT_GT(notCrossing, 10);
}

}  // namespace

namespace {

using tracker::LeanLook;

// The lean look against computePosition: the elevation within the tolerance
// the search relies on (with room to spare), and the place's angles against
// the geometry they stand for: the central angle of the station-centre-
// satellite triangle, c >= b (nothing in the plane is closer than the plane)
// and cos c = cos b cos d (the right spherical triangle of the station's foot).
TEST(LeanLook, AgreesWithTheExactModelForOrbitsOfEveryClass) {
    const Station station;
    for (const char* file : {"ISS.SAT", "AO7.SAT", "GPS.SAT", "MOLNIYA.SAT", "METEOSAT.SAT"}) {
        const ElementSet set = fixtureSet(file);
        const tracker::LeanOrbit orbit = tracker::leanOrbitOf(set, station);
        // From a day before the epochs to three years after, moments of no pattern.
        for (UtcSecond s = jan21 - 2 * day; s < jan21 + 3 * 365 * day; s += 7919) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(s));
            const long double dayNumber = static_cast<long double>(s) / day;
            const tracker::Observation obs = tracker::computePosition(set, station, dayNumber);
            const LeanLook look = tracker::leanLookAt(orbit, dayNumber);
            const long double h = obs.lineOfSight.elevationDeg * 0.0174532925199327L;
            ASSERT_NEAR(look.elevationDeg, obs.lineOfSight.elevationDeg,
                        tracker::leanToleranceDeg / 20);
            EXPECT_NEAR(look.radiusEr, obs.radiusEr, 1e-12);
            EXPECT_NEAR(
                look.rangeEr,
                tracker::slantRangeKm(obs.radiusEr, obs.lineOfSight.elevationDeg) / 6378.145L,
                1e-9);
            const long double central =
                1.5707963267948966L - h - std::asin(std::cos(h) / obs.radiusEr);
            EXPECT_NEAR(look.centralAngleRad, central, 1e-9);
            EXPECT_GE(look.centralAngleRad + 1e-12, look.planeAngleRad);
            EXPECT_NEAR(std::cos(look.centralAngleRad),
                        std::cos(look.planeAngleRad) * std::cos(look.aheadAlongOrbitRad), 1e-9);
            // The horizontal direction is the azimuth's: east = cos h sin A, north = cos h cos A.
            const long double az = obs.lineOfSight.azimuthDeg * 0.0174532925199327L;
            EXPECT_NEAR(look.eastShare, std::cos(h) * std::sin(az), 1e-9);
            EXPECT_NEAR(look.northShare, std::cos(h) * std::cos(az), 1e-9);
        }
    }
}

// Looks that go on from one anchor, as a search takes them: steps of one
// second to an hour forwards and back, so that the angles turn on by their
// series, are taken afresh, and the anchor moves. Each agrees with
// computePosition as a look of its own does; and the elevation's rate with
// the exact model's central differences.
TEST(LeanLook, GoingOnFromAnAnchorAgreesAndItsRateIsTheExactModelsSlope) {
    const Station station;
    ElementSet decaying = fixtureSet("ISS.SAT");
    decaying.decayRate = 2e-4L;
    std::vector<ElementSet> sets = {decaying};
    for (const char* file : {"ISS.SAT", "AO7.SAT", "GPS.SAT", "MOLNIYA.SAT", "METEOSAT.SAT"})
        sets.push_back(fixtureSet(file));
    // s; the steps, repeated: small ones inside a pass, a turn back, long ones between
    const std::vector<UtcSecond> steps = {1, 1, 7, 30, -13, 45, 90, -1, 300, 599, 601, 3600, 17};
    for (const ElementSet& set : sets) {
        const tracker::LeanOrbit orbit = tracker::leanOrbitOf(set, station);
        const tracker::ExactOrbit exact = tracker::exactOrbitOf(set, station);
        tracker::LeanAnchor anchor;
        UtcSecond s = jan21 - day;
        for (int i = 0; i < 1500; ++i) {
            s += steps[static_cast<std::size_t>(i) % steps.size()];
            SCOPED_TRACE(set.name + " " + std::to_string(s));
            const long double dayNumber = static_cast<long double>(s) / day;
            const LeanLook look = tracker::leanLookAt(orbit, anchor, dayNumber, true, true);
            const LeanLook alone = tracker::leanLookAt(orbit, dayNumber, true, false);
            const tracker::Observation obs = tracker::computePosition(set, station, dayNumber);
            ASSERT_NEAR(look.elevationDeg, obs.lineOfSight.elevationDeg,
                        tracker::leanToleranceDeg / 20);
            EXPECT_NEAR(look.rangeEr, alone.rangeEr, 1e-12);
            EXPECT_NEAR(look.aheadAlongOrbitRad, alone.aheadAlongOrbitRad, 1e-9);
            // Over the moments the day numbers hold (their difference is exact),
            // and two steps taken together (Richardson) to leave out the h^2
            // term; steps of tenths of a second, as the exact model's elevation
            // steps by up to some 1e-10 degrees where its sums round
            // differently (1e-9 deg/s in these slopes at most).
            auto slope = [&](long double h) {
                const long double later = dayNumber + h / day;
                const long double earlier = dayNumber - h / day;
                return (tracker::exactLookAt(exact, later).lineOfSight.elevationDeg -
                        tracker::exactLookAt(exact, earlier).lineOfSight.elevationDeg) /
                       ((later - earlier) * day);
            };
            const long double rate = (4 * slope(0.1L) - slope(0.2L)) / 3;
            ASSERT_NEAR(look.elevationRateDegPerSecond, rate,
                        tracker::leanRateToleranceDegPerSecond);
            EXPECT_TRUE(std::isnan(alone.elevationRateDegPerSecond));
        }
    }
}

// The same long double to its last bit: equal with the same sign (0 and -0
// apart), or both not a number.
bool sameBits(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// The search's exact look is the report's line of sight and radius, bit for bit:
// every class of orbit, both orbit models, sets at the loader's odd ends (a
// decayed mean motion, an orbit near the parabola, one through the Earth) and
// moments of no pattern over three years, so that no reported second can move.
TEST(ExactLook, IsComputePositionsLineOfSightAndRadiusToTheLastBit) {
    std::vector<ElementSet> sets;
    for (const char* file : {"ISS.SAT", "AO7.SAT", "GPS.SAT", "MOLNIYA.SAT", "METEOSAT.SAT"})
        sets.push_back(fixtureSet(file));
    ElementSet decaying = fixtureSet("ISS.SAT");
    decaying.decayRate = -0.05L;  // gone within a year: held far out after that
    ElementSet nearParabola = fixtureSet("MOLNIYA.SAT");
    nearParabola.eccentricity = 0.999L;
    ElementSet throughEarth = fixtureSet("ISS.SAT");
    throughEarth.meanMotion = 17.5L;  // a semi-major axis below one Earth radius
    sets.insert(sets.end(), {decaying, nearParabola, throughEarth});
    Station kit;
    kit.latitudeDeg = -33.9L;
    kit.longitudeDeg = 151.2L;
    Station sgp4 = kit;
    sgp4.orbitModel = tracker::OrbitModel::Sgp4;
    for (const Station& station : {Station{}, kit, sgp4}) {
        for (const ElementSet& set : sets) {
            for (UtcSecond s = jan21 - 2 * day; s < jan21 + 3 * 365 * day; s += 104729) {
                const long double dayNumber = static_cast<long double>(s) / day;
                const tracker::Observation obs = tracker::computePosition(set, station, dayNumber);
                const tracker::ExactLook look = tracker::exactLookAt(set, station, dayNumber);
                ASSERT_TRUE(sameBits(look.lineOfSight.azimuthDeg, obs.lineOfSight.azimuthDeg) &&
                            sameBits(look.lineOfSight.elevationDeg, obs.lineOfSight.elevationDeg) &&
                            sameBits(look.radiusEr, obs.radiusEr))
                    << set.name << " at " << s;
            }
        }
    }
}

// The search stays exact when the lean look is off by almost its whole
// tolerance: a model whose lean elevation and rate are pushed up and down by
// 0.9 of tolerances far wider than the kit's, second by second, finds what
// the scan finds.
TEST(PassSearch, AnOffLeanLookWithinItsToleranceChangesNothing) {
    const Station station;
    for (const char* file : {"ISS.SAT", "MOLNIYA.SAT", "METEOSAT.SAT"}) {
        SCOPED_TRACE(file);
        const ElementSet set = fixtureSet(file);
        tracker::PassModel model = tracker::kitPassModel(set, station);
        constexpr long double tolerance = 0.01L;
        constexpr long double rateTolerance = 1e-3L;  // deg/s
        model.leanToleranceDeg = tolerance;
        model.leanRateToleranceDegPerSecond = rateTolerance;
        model.lean = [kit = model.lean](UtcSecond second, bool withPlace, bool withRate) {
            LeanLook look = kit(second, withPlace, withRate);
            look.elevationDeg += (second % 3 == 0 ? 0.9 : -0.9) * static_cast<double>(tolerance);
            look.elevationRateDegPerSecond +=
                (second % 2 == 0 ? 0.9 : -0.9) * static_cast<double>(rateTolerance);
            return look;
        };
        const Scan scan = scanEverySecond(set, station, jan21 - day, 4 * day);
        for (long double minDeg : {0.0L, 5.0L}) {
            const Expected expected = bruteForce(scan, jan21, 2 * day, minDeg);
            ASSERT_FALSE(expected.passes.empty());
            expectSame(expected, tracker::findPasses(model, jan21, 2 * day, minDeg), scan);
        }
    }
}

// Element sets the loader accepts at the far ends of what an orbit can be:
// the search agrees with the scan of every second where the orbit stays above
// the ground, and looks for nothing where it does not.
struct OddOrbit {
    const char* name;
    long double eccentricity;
    long double meanMotion;
    long double decayRate;
};

ElementSet oddSet(const OddOrbit& odd) {
    ElementSet set = fixtureSet("ISS.SAT");
    set.eccentricity = odd.eccentricity;
    set.meanMotion = odd.meanMotion;
    set.decayRate = odd.decayRate;
    return set;
}

class OddOrbitsAboveTheGround : public ::testing::TestWithParam<OddOrbit> {};

TEST_P(OddOrbitsAboveTheGround, AreSearchedExactly) {
    const ElementSet set = oddSet(GetParam());
    const Station station;
    const Scan scan = scanEverySecond(set, station, jan21 - day, 4 * day);
    const Expected expected = bruteForce(scan, jan21, 2 * day, 0);
    const PassList found = tracker::findPasses(set, station, jan21, 2 * day, 0);
    ASSERT_NE(found.outcome, PassOutcome::BelowSurface);
    expectSame(expected, found, scan);
}

// 2 rev/day gives a semi-major axis of 2^(-2/3) * 42220 / 6378.145 = 4.17001
// Earth radii by the kit's constants, so the perigee stays above the ground up
// to e = 1 - 1 / 4.17001 = 0.76019.
INSTANTIATE_TEST_SUITE_P(Sets, OddOrbitsAboveTheGround,
                         ::testing::Values(OddOrbit{"PerigeeJustAboveTheGround", 0.7601L, 2, 0},
                                           OddOrbit{"FarAndSlow", 0.5L, 0.05L, 0},
                                           OddOrbit{"NearlyStillAmongTheStars", 0, 0.001L, 0},
                                           OddOrbit{"LowAndFast", 0, 16.4L, 0},
                                           OddOrbit{"FastDecay", 0.001L, 15.5L, 0.05L}),
                         [](const ::testing::TestParamInfo<OddOrbit>& info) {
                             return std::string(info.param.name);
                         });

TEST(PassSearch, AnOrbitThroughTheEarthIsNotSearchedAndSaysSoOnce) {
    const Station station;
    for (const OddOrbit& odd :
         {OddOrbit{"eccentricity near 1", 0.99999L, 2, 0},
          OddOrbit{"perigee just below", 0.7603L, 2, 0}, OddOrbit{"whole orbit below", 0, 17.5L, 0},
          OddOrbit{"decays into the ground", 0.001L, 15.5L, 2}}) {
        SCOPED_TRACE(odd.name);
        const ElementSet set = oddSet(odd);
        const PassList list = tracker::findPasses(set, station, jan21, 31 * day, 0);
        EXPECT_EQ(list.outcome, PassOutcome::BelowSurface);
        EXPECT_TRUE(list.passes.empty());
        EXPECT_FALSE(tracker::findNextPass(set, station, jan21, 2 * day, 0).has_value());
        std::vector<std::string> lines;
        EXPECT_TRUE(tracker::warnIfBelowSurface(
            set, jan21, 31 * day, [&lines](std::string_view line) { lines.emplace_back(line); }));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find("ISS(ZARYA)"), std::string::npos);
    }
    std::vector<std::string> lines;
    EXPECT_FALSE(
        tracker::warnIfBelowSurface(oddSet({"above", 0.7601L, 2, 0}), jan21, 31 * day,
                                    [&lines](std::string_view line) { lines.emplace_back(line); }));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
