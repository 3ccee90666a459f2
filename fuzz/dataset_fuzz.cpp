// One data set file as the tracker loads it, then the report for the set at
// a few fixed moments: a loaded set must keep its values in their bounds and
// give a report of finite numbers only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "fuzz/tracker_checks.hpp"
#include "platform/console.hpp"
#include "tracker/info.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/station/loading.hpp"

namespace {

using namespace tracker;

using fuzztracker::within;

ClockReading clockAt(int year, int month, int day, int hour, int minute) {
    return clockReadingFrom(
        {.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::scratchDir() + "/FUZZ.SAT";
    fuzzsupport::writeFile(path, data, size);
    static fuzzsupport::Capture capture;

    const int slot = 1 + static_cast<int>(size % 9);
    ElementSet set;
    DataSetResult result = loadDataSetFile(path, slot, set);
    FUZZ_CHECK(result != DataSetResult::NotOpened);
    if (result != DataSetResult::Loaded)
        return 0;

    FUZZ_CHECK(!set.name.empty() && set.name.size() <= 30);
    FUZZ_CHECK(within(set.epoch, 0, 100000) && set.epoch < 100000);
    FUZZ_CHECK(within(set.inclinationDeg, 0, 180));
    FUZZ_CHECK(within(set.raanDeg, 0, 360));
    FUZZ_CHECK(within(set.eccentricity, 0, 1) && set.eccentricity < 1);
    FUZZ_CHECK(within(set.argPerigeeDeg, 0, 360));
    FUZZ_CHECK(within(set.meanAnomalyDeg, 0, 360));
    FUZZ_CHECK(within(set.meanMotion, 0, 50) && set.meanMotion > 0);
    FUZZ_CHECK(std::isfinite(set.decayRate) && set.decayRate <= 1);
    FUZZ_CHECK(set.epochRev >= 0);
    FUZZ_CHECK(!set.bstarPerEarthRadius || std::isfinite(*set.bstarPerEarthRadius));
    FUZZ_CHECK(!set.attitude || (std::isfinite(set.attitude->rightAscensionDeg) &&
                                 std::isfinite(set.attitude->declinationDeg)));

    SatelliteTable table;
    table.slots[1] = set;
    table.slotCount = 1;
    {
        // The info listing shows the set under its own name.
        platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
        printInfo(table, out);
        FUZZ_CHECK(out.flush());
    }
    std::string info = capture.take();
    FUZZ_CHECK(info.find(set.name) != std::string::npos && info.size() < 4096);

    table.slots[1].name = "X";  // the name is the file's text: keep it out of the number check
    table.slotCount = 1;
    const Station station;
    for (const ClockReading& clock : {clockAt(1991, 2, 22, 3, 0), clockAt(2026, 12, 22, 11, 30),
                                      clockAt(2099, 12, 31, 23, 59)}) {
        fuzztracker::checkMoment(table, station, clock, capture);
    }
    return 0;
}
