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
    ClockReading clock;
    clock.year = 2026;
    clock.month = 12;
    clock.day = 22;
    clock.hour = 11;
    clock.minute = 30;
    clock.dayFraction = 11.5L / 24;

    const long double now = dayNumber(clock, station.timeZoneHours);
    FUZZ_CHECK(std::isfinite(now));
    Observation obs = computePosition(table.slots[1], station, now);
    computeSun(obs, dayOfYear(clock, station.timeZoneHours), clock.year);
    if (!isEclipsed(obs))
        computeIllumination(obs, table.slots[1]);
    for (long double x : {obs.azimuthDeg, obs.elevationDeg, obs.phaseMa, obs.subLongitudeDeg,
                          obs.subLatitudeDeg, obs.radiusEr, obs.squintDeg, obs.sunRaDeg,
                          obs.sunDecDeg, obs.sunSiderealDeg, obs.illumination}) {
        FUZZ_CHECK(std::isfinite(x));
    }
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
