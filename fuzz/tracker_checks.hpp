// What the tracker's fuzz targets check at one moment: the position, the
// sunlight and the header's date within their bounds, and a report of finite
// numbers only.
#pragma once

#include <cmath>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "platform/console.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/report.hpp"

namespace fuzztracker {

inline bool within(long double x, long double low, long double high) {
    return std::isfinite(x) && x >= low && x <= high;
}

// Slot 1 of `table` seen from `station` at the moment of `clock`.
inline void checkMoment(const tracker::SatelliteTable& table, const tracker::Station& station,
                        const tracker::ClockReading& clock, fuzzsupport::Capture& capture) {
    const tracker::ElementSet& set = table.slots[1];
    const tracker::UtcMoment now = tracker::utcMoment(clock, station.timeZoneHours);
    FUZZ_CHECK(std::isfinite(now.dayNumber) && std::isfinite(now.dayOfYearUtc));
    const tracker::Observation obs = tracker::computePosition(set, station, now.dayNumber);
    for (long double x : {obs.azimuthDeg, obs.phaseMa, obs.subLongitudeDeg, obs.radiusEr}) {
        FUZZ_CHECK(std::isfinite(x));
    }
    FUZZ_CHECK(within(obs.elevationDeg, -90, 90));
    FUZZ_CHECK(within(obs.subLatitudeDeg, -90, 90));

    const tracker::Sunlight sunlight = tracker::computeSunlight(set, station, now, obs);
    FUZZ_CHECK(!sunlight.illumination || within(*sunlight.illumination, 0, 1));
    FUZZ_CHECK(!sunlight.squintDeg || within(*sunlight.squintDeg, 0, 180));
    FUZZ_CHECK(!sunlight.squintDeg || sunlight.illumination);

    const tracker::UtcDate utc = tracker::utcCalendarDate(clock, station.timeZoneHours);
    FUZZ_CHECK(utc.hour >= 0 && utc.hour <= 23 && utc.month >= 1 && utc.month <= 12 &&
               utc.day >= 1 && utc.day <= 31);

    {
        platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
        tracker::printReportAt(table, 1, station, clock, out);
        FUZZ_CHECK(out.flush());
    }
    std::string report = capture.take();
    FUZZ_CHECK(!report.empty() && report.size() < 4096);
    FUZZ_CHECK(!fuzzsupport::printsNonNumber(report));
}

}  // namespace fuzztracker
