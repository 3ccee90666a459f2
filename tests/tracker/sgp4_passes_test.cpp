// The pass search with the station's orbit model set to SGP4, against a scan
// of every second: AOS, TCA and LOS must be the very seconds the scan finds,
// for low, medium, Molniya, highly eccentric and geostationary sets. Two
// scans: python3-sgp4's TEME state turned topocentric by the suite's own
// script (tests/tools/sgp4_topocentric.py), independent of the kit; and the
// kit's own SGP4 look taken at every second, which checks the search (its
// steps and bounds), not the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/plans/passes.hpp"

namespace {

using tracker::ElementSet;
using tracker::Pass;
using tracker::PassList;
using tracker::PassOutcome;
using tracker::Station;
using tracker::UtcSecond;

constexpr UtcSecond day = 86400;
constexpr UtcSecond hour = 3600;
// 21 January 2018 0:00 UTC, a day after the sets' epochs: 365 * 118 + 30 + 21 days.
constexpr UtcSecond jan21 = 43121 * day;
const char* const jan21Text = "2018-01-21 00:00:00";

const char* const bulletin = "tests/fixtures/sgp4/small_lf.tle";

// A set and its two lines, as the bulletin holds them.
struct TleSet {
    std::string name;
    std::string line1;
    std::string line2;
    ElementSet set;
};

// The number in columns [from, from + width) of a line (counted from 1).
long double field(const std::string& line, std::size_t from, std::size_t width) {
    return std::stold(line.substr(from - 1, width));
}

// The two-line set's elements as the data set file keeps them (the epoch as
// YYDDD.dddddddd, the eccentricity with its point supplied, B* from its
// mantissa and exponent).
ElementSet elementsOf(const std::string& name, const std::string& l1, const std::string& l2) {
    ElementSet set;
    set.name = name;
    set.epoch = field(l1, 19, 14);
    set.decayRate = field(l1, 34, 10);
    const long double mantissa = field(l1, 55, 5) * 1e-5L * (l1[53] == '-' ? -1 : 1);
    set.bstarPerEarthRadius = mantissa * std::pow(10.0L, field(l1, 60, 2));
    set.inclinationDeg = field(l2, 9, 8);
    set.raanDeg = field(l2, 18, 8);
    set.eccentricity = std::stold("0." + l2.substr(26, 7));
    set.argPerigeeDeg = field(l2, 35, 8);
    set.meanAnomalyDeg = field(l2, 44, 8);
    set.meanMotion = field(l2, 53, 11);
    return set;
}

std::vector<TleSet> bulletinSets() {
    std::ifstream in(testsupport::sourcePath(bulletin));
    std::vector<TleSet> sets;
    for (std::string name, l1, l2;
         std::getline(in, name) && std::getline(in, l1) && std::getline(in, l2);)
        sets.push_back({name, l1, l2, elementsOf(name, l1, l2)});
    return sets;
}

const TleSet& setNamed(const std::string& name) {
    static const std::vector<TleSet> sets = bulletinSets();
    for (const TleSet& s : sets)
        if (s.name == name)
            return s;
    ADD_FAILURE() << "no set " << name;
    return sets.front();
}

// The station of the scans, on the ellipsoid 520 m up.
Station sgp4Station() {
    Station station;
    station.longitudeDeg = 11.5L;
    station.latitudeDeg = 48.15L;
    station.heightM = 520;
    station.orbitModel = tracker::OrbitModel::Sgp4;
    return station;
}

// The elevations of every second from `first` on.
struct Scan {
    UtcSecond first = 0;
    std::vector<double> elevationDeg;
    UtcSecond last() const { return first + static_cast<UtcSecond>(elevationDeg.size()) - 1; }
    double at(UtcSecond s) const { return elevationDeg[static_cast<std::size_t>(s - first)]; }
};

struct ExpectedPass {
    std::optional<UtcSecond> aos;
    UtcSecond tca = 0;
    std::optional<UtcSecond> los;
};

struct Expected {
    PassOutcome outcome = PassOutcome::NeverRises;
    std::vector<ExpectedPass> passes;
};

// The passes by their definition, read off the scan: the runs of seconds at
// or above the minimum that rise in the window or hold its start. A scan that
// covers the whole followed span (a day either side) gives the search's
// answer at its ends too; a shorter one must hold every such run whole.
Expected passesOfScan(const Scan& scan, UtcSecond start, UtcSecond window, double minDeg) {
    const UtcSecond earliest = start - tracker::passFollowSeconds;
    const UtcSecond latest = start + window - 1 + tracker::passFollowSeconds;
    const bool whole = scan.first <= earliest && scan.last() >= latest;
    const UtcSecond from = std::max(scan.first, earliest);
    const UtcSecond to = std::min(scan.last(), latest);
    Expected expected;
    for (UtcSecond s = from; s <= to; ++s) {
        if (!(scan.at(s) >= minDeg))
            continue;
        const UtcSecond runFirst = s;
        UtcSecond runLast = s;
        while (runLast < to && scan.at(runLast + 1) >= minDeg) ++runLast;
        s = runLast;
        const bool holdsStart = runFirst <= start && start <= runLast;
        const bool risesInWindow = runFirst >= start && runFirst < start + window;
        if (!holdsStart && !risesInWindow)
            continue;
        if (!whole && (runFirst == from || runLast == to)) {
            ADD_FAILURE() << "the scan does not hold the run at " << runFirst << " whole";
            continue;
        }
        ExpectedPass pass;
        if (runFirst > earliest)
            pass.aos = runFirst;
        if (runLast < latest)
            pass.los = runLast;
        UtcSecond top = runFirst;
        UtcSecond end = runLast;
        if (!pass.aos && !pass.los) {
            top = start;
            end = start + window - 1;
            expected.outcome = PassOutcome::NeverSets;
        }
        pass.tca = top;
        for (UtcSecond t = top; t <= end; ++t)
            if (scan.at(t) > scan.at(pass.tca))
                pass.tca = t;
        expected.passes.push_back(pass);
    }
    if (expected.outcome != PassOutcome::NeverSets && !expected.passes.empty())
        expected.outcome = PassOutcome::Passes;
    return expected;
}

std::optional<UtcSecond> secondOf(const std::optional<tracker::TrackPoint>& point) {
    return point ? std::optional<UtcSecond>(point->second) : std::nullopt;
}

void expectSame(const Expected& expected, const PassList& found) {
    EXPECT_EQ(found.outcome, expected.outcome);
    ASSERT_EQ(found.passes.size(), expected.passes.size());
    for (std::size_t i = 0; i < found.passes.size(); ++i) {
        const Pass& pass = found.passes[i];
        const ExpectedPass& want = expected.passes[i];
        SCOPED_TRACE("pass " + std::to_string(i));
        EXPECT_EQ(secondOf(pass.aos), want.aos);
        EXPECT_EQ(pass.tca.second, want.tca);
        EXPECT_EQ(secondOf(pass.los), want.los);
    }
}

struct Case {
    const char* name;
    const char* set;
    UtcSecond start;
    UtcSecond window;
    double minElevationDeg;
    PassOutcome outcome;
    // the station, where not the one of sgp4Station()
    double longitudeDeg = 11.5;
    double latitudeDeg = 48.15;
    long double heightM = 520;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The kit's own SGP4 look at every second of the followed span.
class Sgp4SearchMatchesItsOwnLookAtEverySecond : public ::testing::TestWithParam<Case> {};

TEST_P(Sgp4SearchMatchesItsOwnLookAtEverySecond, ForOrbitsOfEveryClass) {
    const Case& c = GetParam();
    const ElementSet& set = setNamed(c.set).set;
    Station station = sgp4Station();
    station.longitudeDeg = c.longitudeDeg;
    station.latitudeDeg = c.latitudeDeg;
    station.heightM = c.heightM;
    const tracker::PassModel model = tracker::passModelFor(set, station);
    Scan scan{c.start - day, {}};
    for (UtcSecond s = scan.first; s < c.start + c.window + day; ++s)
        scan.elevationDeg.push_back(static_cast<double>(model.exact(s).point.elevationDeg));
    const Expected expected = passesOfScan(scan, c.start, c.window, c.minElevationDeg);
    ASSERT_EQ(expected.outcome, c.outcome) << "the case does not show what it is meant to";
    expectSame(expected, tracker::findPasses(set, station, c.start, c.window, c.minElevationDeg));
    // The rotor's next rise takes the same search.
    const std::optional<Pass> next =
        tracker::findNextPass(set, station, c.start, c.window, c.minElevationDeg);
    if (expected.outcome == PassOutcome::Passes) {
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(secondOf(next->aos), expected.passes.front().aos);
        EXPECT_EQ(next->tca.second, expected.passes.front().tca);
    } else {
        EXPECT_FALSE(next.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Sgp4SearchMatchesItsOwnLookAtEverySecond,
    ::testing::Values(
        Case{"Ao7", "OSCAR 7 (AO-7)", jan21, day, 0, PassOutcome::Passes},
        Case{"Uo11", "UOSAT 2 (UO-11)", jan21, day, 0, PassOutcome::Passes},
        Case{"Fo29Eccentric", "JAS-2 (FO-29)", jan21, day, 0, PassOutcome::Passes},
        Case{"Iss", "ISS (ZARYA)", jan21, day, 0, PassOutcome::Passes},
        Case{"IssTenDegrees", "ISS (ZARYA)", jan21 + 5 * hour, day, 10, PassOutcome::Passes},
        Case{"So50", "SAUDISAT 1C (SO-50)", jan21, day, 0, PassOutcome::Passes},
        Case{"Ao73", "FUNCUBE-1 (AO-73)", jan21, day, 0, PassOutcome::Passes},
        Case{"Molniya", "MOLNIYA 1-29", jan21, 2 * day, 0, PassOutcome::Passes},
        Case{"MolniyaThirtyDegrees", "MOLNIYA 1-29", jan21, 2 * day, 30, PassOutcome::Passes},
        Case{"XmmNewton", "XMM-NEWTON", jan21, 2 * day, 0, PassOutcome::Passes},
        Case{"GeostationaryNeverSets", "METEOSAT-10 (MSG-3)", jan21, day, 0,
             PassOutcome::NeverSets},
        Case{"GeostationaryNeverRises", "METEOSAT-10 (MSG-3)", jan21, day, 40,
             PassOutcome::NeverRises},
        Case{"IssNeverRisesAtEightyNine", "ISS (ZARYA)", jan21, 6 * hour, 89,
             PassOutcome::NeverRises},
        // Flat tops, where SGP4's elevation wavers by some 1e-8 degrees from
        // second to second: the highest second lies a few seconds beyond the
        // first that is higher than both its neighbours.
        Case{"GeostationaryNearTheZenith", "METEOSAT-10 (MSG-3)", jan21 + 3 * day + 74816, 2 * day,
             0, PassOutcome::NeverSets, 0, 0, 0},
        Case{"GeostationaryLowInTheSouth", "METEOSAT-10 (MSG-3)", jan21 + 3 * day + 28011, 2 * day,
             3, PassOutcome::NeverSets, -70, -45, 3000},
        Case{"GeostationaryLowInTheNorth", "METEOSAT-10 (MSG-3)", jan21 + 3 * day + 59687, 2 * day,
             3, PassOutcome::Passes, 25, 78, 0},
        Case{"MolniyaFlatTops", "MOLNIYA 1-29", jan21 + 3 * day + 84862, 2 * day, 20,
             PassOutcome::Passes, 140, 35, 0}),
    caseName);

// A minimum at each pass's highest elevation leaves a pass of a second or
// two: the search must still find each of them, and nothing else.
TEST(Sgp4Search, GrazingPassesOfASecondAreFound) {
    const ElementSet& set = setNamed("ISS (ZARYA)").set;
    const Station station = sgp4Station();
    const tracker::PassModel model = tracker::passModelFor(set, station);
    Scan scan{jan21 - day, {}};
    for (UtcSecond s = scan.first; s < jan21 + 2 * day; ++s)
        scan.elevationDeg.push_back(static_cast<double>(model.exact(s).point.elevationDeg));
    const Expected atHorizon = passesOfScan(scan, jan21, day, 0);
    ASSERT_GE(atHorizon.passes.size(), 3U);
    for (const ExpectedPass& pass : atHorizon.passes) {
        const double top = scan.at(pass.tca);
        SCOPED_TRACE(top);
        const Expected grazing = passesOfScan(scan, jan21, day, top);
        expectSame(grazing, tracker::findPasses(set, station, jan21, day, top));
    }
}

// The track of a pass (sky charts, the rotor's pass plan) is what the
// tracker's computePosition gives at each of its seconds.
TEST(Sgp4Search, ThePassTrackIsThePositionOfEverySecond) {
    const ElementSet& set = setNamed("MOLNIYA 1-29").set;
    const Station station = sgp4Station();
    const std::optional<Pass> pass = tracker::findNextPass(set, station, jan21, day, 0);
    ASSERT_TRUE(pass.has_value());
    ASSERT_TRUE(pass->aos && pass->los);
    const std::vector<tracker::TrackPoint> track = tracker::passTrack(set, station, *pass);
    ASSERT_EQ(static_cast<UtcSecond>(track.size()), pass->los->second - pass->aos->second + 1);
    for (UtcSecond s = pass->aos->second; s <= pass->los->second; s += 97) {
        const tracker::Observation obs =
            tracker::computePosition(set, station, static_cast<long double>(s) / day);
        const tracker::TrackPoint& point = track[static_cast<std::size_t>(s - pass->aos->second)];
        ASSERT_EQ(point.second, s);
        EXPECT_EQ(point.azimuthDeg, obs.lineOfSight.azimuthDeg) << s;
        EXPECT_EQ(point.elevationDeg, obs.lineOfSight.elevationDeg) << s;
    }
    EXPECT_GE(track.front().elevationDeg, 0);
    EXPECT_GE(track.back().elevationDeg, 0);
}

// python3-sgp4 at every second, turned topocentric by the suite's script.
// The scan covers the window and a margin beyond it that holds every pass
// whole (a run cut by the scan's ends fails the case).
struct OracleCase {
    const char* name;
    const char* set;
    UtcSecond window;
    UtcSecond margin;  // scanned before the start and after the window's end
    double minElevationDeg;
    PassOutcome outcome;
};

class Sgp4SearchMatchesPythonSgp4AtEverySecond : public ::testing::TestWithParam<OracleCase> {};

// "YYYY-MM-DD hh:mm:ss" of a second of the kit's count (from 1900, UTC).
std::string utcText(UtcSecond second) {
    // Day number 0 is JD 2415018.5 (tracker/model/sgp4model.hpp), 1970-01-01
    // JD 2440587.5: day number 25569.
    const std::time_t t = static_cast<std::time_t>(second - 25569 * day);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

TEST_P(Sgp4SearchMatchesPythonSgp4AtEverySecond, ForOrbitsOfEveryClass) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    const OracleCase& c = GetParam();
    const TleSet& tle = setNamed(c.set);
    ASSERT_EQ(utcText(jan21), jan21Text);
    testsupport::TempDir dir;
    dir.write("set.tle", tle.name + "\n" + tle.line1 + "\n" + tle.line2 + "\n");
    const UtcSecond first = jan21 - c.margin;
    const UtcSecond count = c.window + 2 * c.margin;
    testsupport::RunOptions py;
    py.args = {testsupport::sourcePath("tests/tools/sgp4_topocentric.py"),
               dir.file("set.tle"),
               utcText(first),
               "1",
               std::to_string(count),
               "11.5,48.15,520"};
    py.timeoutSeconds = 600;
    const testsupport::RunResult ref = testsupport::runProgram(
        testsupport::toolPath(testsupport::OutsideTool::python3Sgp4), dir.path(), py);
    ASSERT_EQ(ref.exitStatus, 0) << ref.err;
    Scan scan{first, {}};
    std::istringstream in(ref.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        int set = 0, station = 0, error = 0;
        double jd = 0, minutes = 0, skip = 0, az = 0, el = 0;
        row >> set >> station >> jd >> minutes >> error;
        ASSERT_EQ(error, 0) << line;
        for (int i = 0; i < 6; ++i) row >> skip;
        row >> az >> el;
        ASSERT_TRUE(row) << line;
        scan.elevationDeg.push_back(el);
    }
    ASSERT_EQ(static_cast<UtcSecond>(scan.elevationDeg.size()), count);
    const Expected expected = passesOfScan(scan, jan21, c.window, c.minElevationDeg);
    ASSERT_EQ(expected.outcome, c.outcome) << "the case does not show what it is meant to";
    const PassList found =
        tracker::findPasses(tle.set, sgp4Station(), jan21, c.window, c.minElevationDeg);
    expectSame(expected, found);
    for (const Pass& pass : found.passes)
        EXPECT_NEAR(static_cast<double>(pass.tca.elevationDeg), scan.at(pass.tca.second), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Sgp4SearchMatchesPythonSgp4AtEverySecond,
    ::testing::Values(
        OracleCase{"IssLow", "ISS (ZARYA)", day, 2 * hour, 0, PassOutcome::Passes},
        OracleCase{"So50Low", "SAUDISAT 1C (SO-50)", day, 2 * hour, 0, PassOutcome::Passes},
        OracleCase{"Ao7Medium", "OSCAR 7 (AO-7)", day, 2 * hour, 0, PassOutcome::Passes},
        OracleCase{"Molniya", "MOLNIYA 1-29", day, 14 * hour, 0, PassOutcome::Passes}),
    [](const ::testing::TestParamInfo<OracleCase>& info) { return std::string(info.param.name); });

// The geostationary set never sets over a day: the whole followed span is
// scanned (three days), and the highest second of the day is the scan's
// within what two implementations in double can tell apart.
TEST(Sgp4SearchAgainstPythonSgp4, AGeostationarySetNeverSets) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    const TleSet& tle = setNamed("METEOSAT-10 (MSG-3)");
    testsupport::TempDir dir;
    dir.write("set.tle", tle.name + "\n" + tle.line1 + "\n" + tle.line2 + "\n");
    // Every 10 s: the elevation moves by a few millionths of a degree in it.
    testsupport::RunOptions py;
    py.args = {testsupport::sourcePath("tests/tools/sgp4_topocentric.py"),
               dir.file("set.tle"),
               utcText(jan21 - day),
               "10",
               std::to_string(3 * day / 10),
               "11.5,48.15,520"};
    py.timeoutSeconds = 600;
    const testsupport::RunResult ref = testsupport::runProgram(
        testsupport::toolPath(testsupport::OutsideTool::python3Sgp4), dir.path(), py);
    ASSERT_EQ(ref.exitStatus, 0) << ref.err;
    double least = 90, highestOfDay = -90;
    std::size_t n = 0;
    std::istringstream in(ref.out);
    for (std::string line; std::getline(in, line); ++n) {
        std::istringstream row(line);
        double skip = 0, el = 0;
        for (int i = 0; i < 12; ++i) row >> skip;
        row >> el;
        ASSERT_TRUE(row) << line;
        least = std::min(least, el);
        const UtcSecond s = jan21 - day + static_cast<UtcSecond>(n) * 10;
        if (s >= jan21 && s < jan21 + day)
            highestOfDay = std::max(highestOfDay, el);
    }
    ASSERT_GT(least, 1.0) << "the set must stay up throughout";
    const PassList found = tracker::findPasses(tle.set, sgp4Station(), jan21, day, 0);
    EXPECT_EQ(found.outcome, PassOutcome::NeverSets);
    ASSERT_EQ(found.passes.size(), 1U);
    EXPECT_FALSE(found.passes[0].aos.has_value());
    EXPECT_FALSE(found.passes[0].los.has_value());
    EXPECT_NEAR(static_cast<double>(found.passes[0].tca.elevationDeg), highestOfDay, 1e-4);
}

}  // namespace
