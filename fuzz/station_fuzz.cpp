// The tracker's station file SAT.DAT, then the report of the built-in set
// seen from that station: any station the reader accepts gives a report of
// finite numbers only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/dataset.hpp"
#include "fuzz/fuzz_support.hpp"
#include "fuzz/tracker_checks.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/station/loading.hpp"

namespace {

using namespace tracker;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = fuzzsupport::scratchDir();
    fuzzsupport::writeFile(dir + "/SAT.DAT", data, size);
    static fuzzsupport::Capture capture;

    Station station = loadStation(dir);
    FUZZ_CHECK(std::isfinite(station.longitudeDeg) && std::isfinite(station.latitudeDeg));
    FUZZ_CHECK(std::fabs(station.longitudeDeg) <= common::maxNumberMagnitude);
    FUZZ_CHECK(std::fabs(station.latitudeDeg) <= common::maxNumberMagnitude);

    SatelliteTable table;
    installDefaultSet(table);
    const ClockReading clock =
        clockReadingFrom({.year = 2026, .month = 12, .day = 22, .hour = 11, .minute = 30});

    fuzztracker::checkMoment(table, station, clock, capture);
    return 0;
}
