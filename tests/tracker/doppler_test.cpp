#include "tracker/plans/doppler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"
#include "tracker/station/loading.hpp"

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

// The pair the radio is set to, from the hand calculation above (approaching
// at 5 km/s, 145.9 MHz down, 435 MHz up): the downlink heard 145902433.350
// Hz, the uplink sent 434992745.102 Hz. With a downlink offset of +350 Hz and
// an uplink offset of -120 Hz, added after the Doppler and then rounded to
// whole Hz: 145902783.350 -> 145902783 and 434992625.102 -> 434992625. A side
// the rule leaves alone is its frequency plus its offset: 145900350 and
// 434999880.
TEST(Doppler, GroundFrequenciesForEachSideRuleWithOffsets) {
    using tracker::DopplerSide;
    struct Case {
        DopplerSide side;
        long double receiveHz;
        long double transmitHz;
    };
    const tracker::FrequencyOffsets offsets{350, -120};
    const TransponderPlan plan{145900000.0L, 435000000.0L, false};
    for (const Case& c : {Case{DopplerSide::Both, 145902783, 434992625},
                          Case{DopplerSide::Uplink, 145900350, 434992625},
                          Case{DopplerSide::Downlink, 145902783, 434999880},
                          Case{DopplerSide::Off, 145900350, 434999880}}) {
        SCOPED_TRACE(static_cast<int>(c.side));
        tracker::RadioTuning tuning = tracker::groundFrequencies(plan, offsets, c.side, -5);
        ASSERT_TRUE(tuning.receiveHz && tuning.transmitHz);
        EXPECT_EQ(*tuning.receiveHz, c.receiveHz);
        EXPECT_EQ(*tuning.transmitHz, c.transmitHz);
        EXPECT_EQ(tuning.rangeRateKmPerS, -5);
        // The same on an inverting transponder: the sense matters to the dial only.
        TransponderPlan inverting = plan;
        inverting.inverting = true;
        EXPECT_EQ(*tracker::groundFrequencies(inverting, offsets, c.side, -5).transmitHz,
                  c.transmitHz);

        // A receive-only block sends nothing, whatever the rule.
        tracker::RadioTuning receiveOnly =
            tracker::groundFrequencies({145900000.0L, std::nullopt, false}, offsets, c.side, -5);
        EXPECT_EQ(receiveOnly.receiveHz, c.receiveHz);
        EXPECT_FALSE(receiveOnly.transmitHz.has_value());
    }
    // Without offsets and with both sides corrected: radioTuning, rounded.
    tracker::RadioTuning plain = tracker::groundFrequencies(plan, {}, DopplerSide::Both, -5);
    EXPECT_EQ(*plain.receiveHz, 145902433);
    EXPECT_EQ(*plain.transmitHz, 434992745);
    // An exact half goes to the even Hz (a plan the dial moved holds fractions).
    tracker::RadioTuning halves =
        tracker::groundFrequencies({145900000.5L, 435000001.5L, false}, {}, DopplerSide::Off, 0);
    EXPECT_EQ(*halves.receiveHz, 145900000);
    EXPECT_EQ(*halves.transmitHz, 435000002);
}

// The dial with offsets and a side rule. The radio was tuned with the
// satellite receding at 3 km/s, k = 1 - 3 / c = 1 - 1.000692286e-5, for
// 145.950 MHz down and 432.150 MHz up at the satellite, offsets +350 Hz down
// and -120 Hz up; the operator turns the receiver to 145.949350 MHz.
// Taken off its offset that is 145949000 Hz heard, so at the satellite:
//   corrected downlink (BEIDE, DOWNLINK): 145949000 / k = 145950460.515 Hz
//     (the hand calculation above), 460.515 Hz above the old downlink;
//   uncorrected (UPLINK, AUS): 145949000 Hz, 1000 Hz below it.
// The uplink at the satellite moves as much (inverting: the other way):
//   432150460.515 / 432149539.485 Hz, or 432149000 / 432151000 Hz.
// Transmitted, with -120 Hz, on a corrected uplink (x / k = x (1 + 1.000692286e-5
// + 1.0014e-10)):
//   BEIDE: 432150460.515 + 4324.4963 + 0.0433 - 120 = 432154665.055 -> 432154665,
//          inverting 432149539.485 + 4324.4871 + 0.0433 - 120 = 432153744.015 -> 432153744;
//   UPLINK: 432149000 + 4324.4817 + 0.0433 - 120 = 432153204.525 -> 432153205,
//          inverting 432151000 + 4324.5017 + 0.0433 - 120 = 432155204.545 -> 432155205;
// and on an uncorrected one only the offset:
//   DOWNLINK: 432150340.515 -> 432150341, inverting 432149419.485 -> 432149419;
//   AUS: 432148880, inverting 432150880.
TEST(Doppler, TheDialWithOffsetsAndASideRuleMovesTheUplinkAlong) {
    using tracker::DopplerSide;
    struct Case {
        DopplerSide side;
        bool inverting;
        long double downlinkHz;  // at the satellite, after the turn
        long double transmitHz;  // then sent, whole Hz
    };
    const tracker::FrequencyOffsets offsets{350, -120};
    const std::vector<Case> cases = {
        {DopplerSide::Both, false, 145950460.515L, 432154665},
        {DopplerSide::Both, true, 145950460.515L, 432153744},
        {DopplerSide::Uplink, false, 145949000, 432153205},
        {DopplerSide::Uplink, true, 145949000, 432155205},
        {DopplerSide::Downlink, false, 145950460.515L, 432150341},
        {DopplerSide::Downlink, true, 145950460.515L, 432149419},
        {DopplerSide::Off, false, 145949000, 432148880},
        {DopplerSide::Off, true, 145949000, 432150880},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.side)) + (c.inverting ? " inverting" : ""));
        const TransponderPlan plan{145950000.0L, 432150000.0L, c.inverting};
        TransponderPlan moved = tracker::followDial(plan, offsets, c.side, 145949350, 3);
        ASSERT_TRUE(moved.downlinkHz && moved.uplinkHz);
        EXPECT_NEAR(*moved.downlinkHz, c.downlinkHz, 1e-3L);
        EXPECT_EQ(moved.inverting, c.inverting);
        tracker::RadioTuning tuning = tracker::groundFrequencies(moved, offsets, c.side, 3);
        // The receiver stays where the operator put it; the uplink follows.
        EXPECT_EQ(*tuning.receiveHz, 145949350);
        EXPECT_EQ(*tuning.transmitHz, c.transmitHz);
    }
    // A receive-only plan moves its downlink alone; an uplink-only one not at all.
    TransponderPlan downOnly = tracker::followDial({145950000.0L, std::nullopt, false}, offsets,
                                                   DopplerSide::Off, 145949350, 3);
    EXPECT_NEAR(*downOnly.downlinkHz, 145949000, 1e-6L);
    EXPECT_FALSE(downOnly.uplinkHz.has_value());
    TransponderPlan upOnly = tracker::followDial({std::nullopt, 435000000.0L, false}, offsets,
                                                 DopplerSide::Both, 145949350, 3);
    EXPECT_FALSE(upOnly.downlinkHz.has_value());
    EXPECT_EQ(*upOnly.uplinkHz, 435000000.0L);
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
