// The position report: where the satellite of one slot is at the clock's
// moment, seen from the station.
#pragma once

#include "platform/console.hpp"
#include "tracker/calendar.hpp"
#include "tracker/diagnostics.hpp"
#include "tracker/types.hpp"

namespace tracker {

// The report's lines for what has been computed: the header's UTC date and
// hour with the clock's minute, the position, and the sunlight lines chosen
// by `eclipsed` and the set's attitude (obs.illumination and obs.squintDeg
// are read only for a lit satellite with an attitude).
void printReportLines(const ElementSet& set, const Observation& obs, const UtcDate& utc, int minute,
                      bool eclipsed, platform::ConsoleOut& out);

// Elements older than this at the moment of the report, or a moment this far
// before their epoch, give a warning: the position is no longer to be trusted.
inline constexpr long double staleElementsDays = 14;

// The report for `slot` (1..slotCount) at the moment of `clock`; `warn` hears
// when the elements are stale for that moment.
void printReportAt(const SatelliteTable& table, int slot, const Station& station,
                   const ClockReading& clock, platform::ConsoleOut& out,
                   const Diagnostics& warn = {});

// The report for `slot` at the present moment (the clock is read once).
void printReport(const SatelliteTable& table, int slot, const Station& station,
                 platform::ConsoleOut& out, const Diagnostics& warn = {});

}  // namespace tracker
