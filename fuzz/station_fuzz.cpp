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
#include "platform/console.hpp"
#include "tracker/calendar.hpp"
#include "tracker/loading.hpp"
#include "tracker/orbit.hpp"
#include "tracker/report.hpp"
#include "tracker/sun.hpp"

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

    const UtcMoment now = utcMoment(clock, station.timeZoneHours);
    FUZZ_CHECK(std::isfinite(now.dayNumber) && std::isfinite(now.dayOfYearUtc));
    const Observation obs = computePosition(table.slots[1], station, now.dayNumber);
    const Sunlight sunlight = computeSunlight(table.slots[1], station, now, obs);
    for (long double x : {obs.azimuthDeg, obs.elevationDeg, obs.phaseMa, obs.subLongitudeDeg,
                          obs.subLatitudeDeg, obs.radiusEr}) {
        FUZZ_CHECK(std::isfinite(x));
    }
    FUZZ_CHECK(!sunlight.illumination || std::isfinite(*sunlight.illumination));
    FUZZ_CHECK(!sunlight.squintDeg || std::isfinite(*sunlight.squintDeg));
    UtcDate utc = utcCalendarDate(clock, station.timeZoneHours);
    FUZZ_CHECK(utc.hour >= 0 && utc.hour <= 23 && utc.month >= 1 && utc.month <= 12 &&
               utc.day >= 1 && utc.day <= 31);

    {
        platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
        printReportAt(table, 1, station, clock, out);
        FUZZ_CHECK(out.flush());
    }
    std::string report = capture.take();
    FUZZ_CHECK(!report.empty() && report.size() < 4096);
    FUZZ_CHECK(!fuzzsupport::printsNonNumber(report));
    return 0;
}
