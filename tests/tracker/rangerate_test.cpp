#include "tracker/model/rangerate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/station/loading.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;

struct ReferenceMoment {
    long double dayNumber = 0;
    double elevationDeg = 0;
    double modelKmPerS = 0;  // the tracker's model in plain floats, five-point difference
    double sgp4KmPerS = 0;   // SGP4's velocity on the line of sight
};

// The moments of a day's passes with both reference rates, from
// tests/tools/range_rate_reference.py (python3-sgp4).
std::vector<ReferenceMoment> referenceMoments(const std::string& tleName, const std::string& set,
                                              const std::string& fromUtc, int hours, int step) {
    RunOptions py;
    py.args = {testsupport::sourcePath("tests/tools/range_rate_reference.py"),
               testsupport::sourcePath("tests/fixtures/tracker/doppler/small_lf.tle"),
               tleName,
               testsupport::sourcePath("tests/fixtures/tracker/doppler/" + set),
               "10.0",
               "53.5",
               fromUtc,
               std::to_string(hours),
               std::to_string(step),
               "0"};
    py.timeoutSeconds = 110;
    testsupport::TempDir dir;
    RunResult r = testsupport::runProgram(
        testsupport::toolPath(testsupport::OutsideTool::python3Sgp4), dir.path(), py);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    std::vector<ReferenceMoment> moments;
    std::istringstream in(r.out);
    ReferenceMoment m;
    while (in >> m.dayNumber >> m.elevationDeg >> m.modelKmPerS >> m.sgp4KmPerS)
        moments.push_back(m);
    return moments;
}

// In the passes of real sets over a day or two after their epochs (station
// 10 E, 53.5 N): the range rate is the derivative of the same range that the
// report rounds, as an independent implementation of the model differentiates
// it numerically (within 1 cm/s: the reference's 64-bit day number resolves
// 0.6 microseconds, which at 7 km/s over its one-second steps costs up to
// 5 mm/s); and it follows SGP4's range rate as closely as the
// simple model's position allows (the model runs some seconds ahead of or
// behind SGP4 along the track, which at the closest approach of a low pass
// costs up to a few hundred m/s; a sign turned the wrong way would cost
// twice the rate, up to 14 km/s).
TEST(RangeRate, DerivativeOfTheModelsRangeAndCloseToSgp4InRealPasses) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    struct Case {
        const char* tleName;
        const char* set;
        const char* fromUtc;
        int hours;
        int step;
        double maxSgp4DifferenceKmPerS;
    };
    const Case cases[] = {
        {"SAUDISAT 1C (SO-50)", "so50.sat", "2018-01-21 00:00:00", 24, 20, 0.3},
        {"OSCAR 7 (AO-7)", "ao7.sat", "2018-01-21 00:00:00", 24, 20, 0.3},
        {"FUNCUBE-1 (AO-73)", "ao73.sat", "2018-01-22 00:00:00", 24, 20, 0.3},
        {"MOLNIYA 1-29", "molniya.sat", "2018-01-20 06:00:00", 24, 120, 0.1},
    };
    for (const Case& c : cases) {
        tracker::ElementSet set;
        ASSERT_EQ(
            tracker::loadDataSetFile(
                testsupport::sourcePath(std::string("tests/fixtures/tracker/doppler/") + c.set), 1,
                set),
            tracker::DataSetResult::Loaded)
            << c.set;
        const tracker::Station station{10.0L, 53.5L, 0};
        std::vector<ReferenceMoment> moments =
            referenceMoments(c.tleName, c.set, c.fromUtc, c.hours, c.step);
        ASSERT_GT(moments.size(), 20u) << c.tleName << ": too few moments in passes";
        double worstModel = 0;
        double worstSgp4 = 0;
        for (const ReferenceMoment& m : moments) {
            tracker::RangeAndRate rate = tracker::computeRangeRate(set, station, m.dayNumber);
            worstModel = std::fmax(
                worstModel, std::fabs(static_cast<double>(rate.rangeRateKmPerS) - m.modelKmPerS));
            worstSgp4 = std::fmax(
                worstSgp4, std::fabs(static_cast<double>(rate.rangeRateKmPerS) - m.sgp4KmPerS));
            // The range beside it is the one the report rounds.
            EXPECT_NEAR(rate.rangeKm, computePosition(set, station, m.dayNumber).rangeKm, 0.5)
                << c.tleName << " at day " << static_cast<double>(m.dayNumber);
        }
        EXPECT_LT(worstModel, 1e-5) << c.tleName;
        EXPECT_LT(worstSgp4, c.maxSgp4DifferenceKmPerS) << c.tleName;
        std::cout << c.tleName << ": " << moments.size() << " moments, worst " << worstModel * 1e6
                  << " mm/s from the model, " << worstSgp4 * 1e3 << " m/s from SGP4\n";
    }
}

}  // namespace
