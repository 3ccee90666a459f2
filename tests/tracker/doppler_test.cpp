#include "tracker/doppler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"
#include "tracker/loading.hpp"

namespace {

using tracker::TransponderPlan;

// By hand, c = 299792.458 km/s. The satellite approaches at 5 km/s (range
// rate -5): 5 / c = 1.667820476e-5, so k = 1.00001667820476.
//   downlink 145.9 MHz heard: 145900000 * k = 145900000 + 2433.35007
//     = 145902433.350 Hz, higher: the waves are crowded together;
//   uplink 435 MHz to transmit: 435000000 / k
//     = 435000000 * (1 - 1.667820476e-5 + 2.781625e-10)
//     = 435000000 - 7255.01907 + 0.12100 = 434992745.102 Hz, lower: the
//     satellite runs into the waves and hears them higher again.
// Receding at 5 km/s everything turns the other way.
TEST(Doppler, DownlinkHeardAndUplinkSentAgainstAHandCalculation) {
    EXPECT_NEAR(tracker::downlinkHeardHz(145900000, -5), 145902433.350L, 1e-3L);
    EXPECT_NEAR(tracker::uplinkToTransmitHz(435000000, -5), 434992745.102L, 1e-3L);
    EXPECT_NEAR(tracker::downlinkShiftHz(145900000, -5), 2433.350L, 1e-3L);
    EXPECT_LT(tracker::downlinkHeardHz(145900000, 5), 145900000);
    EXPECT_GT(tracker::uplinkToTransmitHz(435000000, 5), 435000000);
    EXPECT_EQ(tracker::downlinkHeardHz(145900000, 0), 145900000);

    tracker::RadioTuning tuning = tracker::radioTuning({145900000.0L, 435000000.0L, false}, -5);
    ASSERT_TRUE(tuning.receiveHz && tuning.transmitHz);
    EXPECT_NEAR(*tuning.receiveHz, 145902433.350L, 1e-3L);
    EXPECT_NEAR(*tuning.transmitHz, 434992745.102L, 1e-3L);
    EXPECT_EQ(tuning.rangeRateKmPerS, -5);

    // What was transmitted arrives on the uplink; what was heard was sent on the downlink.
    EXPECT_NEAR(tracker::downlinkHeardHz(*tuning.transmitHz, -5), 435000000.0L, 1e-6L);
    EXPECT_NEAR(tracker::downlinkAtSatelliteHz(*tuning.receiveHz, -5), 145900000.0L, 1e-6L);

    tracker::RadioTuning downOnly = tracker::radioTuning({145900000.0L, std::nullopt, false}, 3);
    EXPECT_TRUE(downOnly.receiveHz.has_value());
    EXPECT_FALSE(downOnly.transmitHz.has_value());
}

// By hand: the radio was last tuned with the satellite receding at 3 km/s,
// k = 1 - 3 / c = 1 - 1.000692286e-5, for a downlink of 145.950 MHz and an
// uplink of 432.150 MHz. The operator turns the receiver to 145.949000 MHz:
//   at the satellite that is 145949000 / k
//     = 145949000 * (1 + 1.000692286e-5 + 1.001385e-10)
//     = 145949000 + 1460.50039 + 0.01462 = 145950460.515 Hz,
// 460.515 Hz above the old downlink; the uplink follows by as much:
//   432150460.515 Hz, or on an inverting transponder 432149539.485 Hz.
TEST(Doppler, TheDialMovesTheDownlinkAtTheSatelliteAndTheUplinkWithIt) {
    struct Case {
        bool inverting;
        long double uplinkHz;
    };
    for (const Case& c : {Case{false, 432150460.515L}, Case{true, 432149539.485L}}) {
        TransponderPlan plan{145950000.0L, 432150000.0L, c.inverting};
        TransponderPlan moved = tracker::followDial(plan, 145949000, 3);
        ASSERT_TRUE(moved.downlinkHz && moved.uplinkHz);
        EXPECT_NEAR(*moved.downlinkHz, 145950460.515L, 1e-3L);
        EXPECT_NEAR(*moved.uplinkHz, c.uplinkHz, 1e-3L) << "inverting " << c.inverting;
        EXPECT_EQ(moved.inverting, c.inverting);
        // Tuned again with the same rate, the receiver stays where the operator put it.
        EXPECT_NEAR(*tracker::radioTuning(moved, 3).receiveHz, 145949000.0L, 1e-6L);
    }
    // Without a downlink there is nothing the dial could say about the satellite.
    TransponderPlan upOnly{std::nullopt, 435000000.0L, false};
    TransponderPlan same = tracker::followDial(upOnly, 145949000, 3);
    EXPECT_FALSE(same.downlinkHz.has_value());
    EXPECT_EQ(*same.uplinkHz, 435000000.0L);
    // Without an uplink only the downlink moves.
    TransponderPlan downOnly =
        tracker::followDial({145950000.0L, std::nullopt, false}, 145949000, 3);
    EXPECT_NEAR(*downOnly.downlinkHz, 145950460.515L, 1e-3L);
    EXPECT_FALSE(downOnly.uplinkHz.has_value());
}

// The largest downlink shift of a low pass of SO-50 (a set from a real
// bulletin) against the shift at the largest range rate that the model in
// plain floats gives on a 20-second grid over the pass
// (tests/tools/range_rate_reference.py): in a low pass the largest rate lies
// at its ends, which both samplings share.
TEST(Doppler, LargestShiftOfAPassAgreesWithTheReferenceModel) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    testsupport::RunOptions py;
    py.args = {testsupport::sourcePath("tests/tools/range_rate_reference.py"),
               testsupport::sourcePath("tests/fixtures/tracker/doppler/small_lf.tle"),
               "SAUDISAT 1C (SO-50)",
               testsupport::sourcePath("tests/fixtures/tracker/doppler/so50.sat"),
               "10.0",
               "53.5",
               "2018-01-21 04:50:00",
               "1",
               "20",
               "0"};
    testsupport::TempDir dir;
    testsupport::RunResult r = testsupport::runProgram(
        testsupport::toolPath(testsupport::OutsideTool::python3Sgp4), dir.path(), py);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::istringstream in(r.out);
    long double day = 0;
    double elevation = 0, model = 0, sgp4 = 0;
    std::vector<long double> days;
    double largestRate = 0;
    while (in >> day >> elevation >> model >> sgp4) {
        days.push_back(day);
        if (std::fabs(model) > std::fabs(largestRate))
            largestRate = model;
    }
    ASSERT_GT(days.size(), 10u);
    tracker::ElementSet set;
    ASSERT_EQ(tracker::loadDataSetFile(
                  testsupport::sourcePath("tests/fixtures/tracker/doppler/so50.sat"), 1, set),
              tracker::DataSetResult::Loaded);
    const tracker::Station station{10.0L, 53.5L, 0};
    auto second = [](long double d) {
        return static_cast<tracker::UtcSecond>(std::llround(d * 86400));
    };
    tracker::LargestShift largest = tracker::largestDownlinkShift(
        set, station, second(days.front()), second(days.back()), 436795000);
    // 436.795 MHz * 6.4 km/s / c is some 9.3 kHz.
    const double expected = -436795000.0 * largestRate / 299792.458;
    EXPECT_GT(std::fabs(expected), 5000);
    EXPECT_NEAR(static_cast<double>(largest.shiftHz), expected, 0.05);
    EXPECT_TRUE(largest.second == second(days.front()) || largest.second == second(days.back()));
}

}  // namespace
