// The position report: where the satellite of one slot is at the clock's
// moment, seen from the station.
#pragma once

#include <optional>

#include "platform/console.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/diagnostics.hpp"
#include "tracker/model/sunlight.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

// The report's lines for what has been computed: the header's UTC date and
// hour with the clock's minute, the position, and the sunlight lines:
// "Eklipse", or the illumination (in whole percent) followed by the squint
// where there is one, or none.
void printReportLines(const ElementSet& set, const Observation& obs, const UtcDate& utc, int minute,
                      const Sunlight& sunlight, platform::ConsoleOut& out);

// Elements older than this at the moment of the report, or a moment this far
// before their epoch, give a warning: the position is no longer to be trusted.
// days; the age of stale elements; the program's own value
inline constexpr long double staleElementsDays = 14;

// Given a set and a moment (day number, days); tells `warn` when the elements
// are stale for that moment, in the report's words.
void warnIfStale(const ElementSet& set, long double dayNumberNow, const Diagnostics& warn);

// The report for `slot` (1..slotCount) at the moment of `clock`; `warn` hears
// when the elements are stale for that moment. False, with nothing printed
// and one line to `warn` naming the set and the reason, when the station's
// model gives no position then (SGP4: a decayed set, say).
bool printReportAt(const SatelliteTable& table, int slot, const Station& station,
                   const ClockReading& clock, platform::ConsoleOut& out,
                   const Diagnostics& warn = {});

// The report for `slot` at the present moment (the clock is read once), as
// printReportAt.
bool printReport(const SatelliteTable& table, int slot, const Station& station,
                 platform::ConsoleOut& out, const Diagnostics& warn = {});

}  // namespace tracker
