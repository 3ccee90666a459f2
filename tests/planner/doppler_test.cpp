// The plan's Doppler column: the largest downlink shift of a pass, against a
// scan of every second of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/program_runner.hpp"
#include "planner/plan.hpp"
#include "planner/times.hpp"
#include "tracker/model/rangerate.hpp"
#include "tracker/plans/passes.hpp"
#include "tracker/station/loading.hpp"

namespace {

// Hz; a downlink in the 2 m band
constexpr long double downlinkHz = 145.95e6L;
// km/s
constexpr long double lightKmPerS = 299792.458L;

struct Scan {
    long double shiftHz = 0;
    tracker::UtcSecond second = 0;
};

// Every second from `first` to `last`: the shift a signal sent at downlinkHz
// has on the ground, -f v / c, v the tracker's range rate (positive receding),
// so that an approaching satellite is heard higher. The largest magnitude,
// the first second on a tie.
Scan scanEverySecond(const tracker::ElementSet& set, tracker::UtcSecond first,
                     tracker::UtcSecond last) {
    Scan best;
    for (tracker::UtcSecond t = first; t <= last; ++t) {
        const long double rate =
            tracker::computeRangeRate(set, tracker::Station{}, static_cast<long double>(t) / 86400)
                .rangeRateKmPerS;
        const long double shift = -downlinkHz * rate / lightKmPerS;
        if (t == first || std::fabs(shift) > std::fabs(best.shiftHz))
            best = {shift, t};
    }
    return best;
}

// Low, medium, Molniya and geostationary orbits over twelve hours: the
// search's value is that of the scan's largest second, wherever in the pass
// it lies (at an end for a low orbit, inside a long eccentric pass).
TEST(PlannerDoppler, TheLargestShiftIsTheLargestOfEverySecondOfThePass) {
    const tracker::UtcSecond start = *planner::parseUtcText("2018-01-21 18:00:00");
    const tracker::UtcSecond window = 12 * 3600;
    int passes = 0;
    int inside = 0;  // passes whose largest second is not an end
    for (const char* file : {"ISS.SAT", "AO7.SAT", "GPS.SAT", "MOLNIYA.SAT", "METEOSAT.SAT"}) {
        SCOPED_TRACE(file);
        tracker::ElementSet set;
        ASSERT_EQ(tracker::loadDataSetFile(
                      testsupport::sourcePath(std::string("tests/fixtures/tracker/passes/") + file),
                      1, set),
                  tracker::DataSetResult::Loaded);
        const tracker::PassList list =
            tracker::findPasses(set, tracker::Station{}, start, window, 0);
        ASSERT_FALSE(list.passes.empty());
        const bool never = list.outcome == tracker::PassOutcome::NeverSets;
        for (const tracker::Pass& pass : list.passes) {
            const tracker::UtcSecond first = never ? start : pass.firstSecond;
            const tracker::UtcSecond last = never ? start + window - 1 : pass.lastSecond;
            SCOPED_TRACE(first);
            const Scan scan = scanEverySecond(set, first, last);
            EXPECT_NEAR(planner::largestShiftHz(set, tracker::Station{}, first, last, downlinkHz),
                        scan.shiftHz, 1e-6L);
            ++passes;
            if (scan.second != first && scan.second != last)
                ++inside;
            if (never) {
                // Geostationary: the station sees it move by a few metres a
                // second at most (its orbit's small inclination and
                // eccentricity), 10 m/s is 4.9 Hz at 145.95 MHz.
                EXPECT_LT(std::fabs(scan.shiftHz), 4.9L);
            }
        }
    }
    EXPECT_GE(passes, 10);
    EXPECT_GE(inside, 1);
}

// A low pass comes towards the station at its rise and goes away at its set:
// heard higher at the AOS, lower at the LOS, by up to f v / c with v the
// orbital speed (7.7 km/s for the ISS: 3.7 kHz at 145.95 MHz).
TEST(PlannerDoppler, ALowPassIsHeardHigherAtItsRiseAndLowerAtItsSet) {
    tracker::ElementSet set;
    ASSERT_EQ(tracker::loadDataSetFile(
                  testsupport::sourcePath("tests/fixtures/tracker/passes/ISS.SAT"), 1, set),
              tracker::DataSetResult::Loaded);
    const tracker::UtcSecond start = *planner::parseUtcText("2018-01-21 18:00:00");
    const tracker::PassList list = tracker::findPasses(set, tracker::Station{}, start, 86400, 0);
    ASSERT_FALSE(list.passes.empty());
    for (const tracker::Pass& pass : list.passes) {
        SCOPED_TRACE(pass.firstSecond);
        const long double atRise = planner::largestShiftHz(
            set, tracker::Station{}, pass.firstSecond, pass.firstSecond, downlinkHz);
        const long double atSet = planner::largestShiftHz(set, tracker::Station{}, pass.lastSecond,
                                                          pass.lastSecond, downlinkHz);
        EXPECT_GT(atRise, 1000);
        EXPECT_LT(atSet, -1000);
        const long double largest = planner::largestShiftHz(
            set, tracker::Station{}, pass.firstSecond, pass.lastSecond, downlinkHz);
        EXPECT_LT(std::fabs(largest), 3750);
        EXPECT_EQ(largest, std::fabs(atRise) >= std::fabs(atSet) ? atRise : atSet);
    }
}

}  // namespace
