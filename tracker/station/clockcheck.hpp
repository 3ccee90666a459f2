// Whether the station's ZEITZONE fits the clock of this machine. The tracker
// turns the local clock into UTC with ZEITZONE alone, as it always has; a
// machine whose clock runs on UTC (TZ unset) with the ZEITZONE -1 of a German
// station shows every time an hour off. The check only says so.
#pragma once

#include <optional>
#include <string>

#include "tracker/model/diagnostics.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

// "UTC+1", "UTC-5", "UTC+0", "UTC+5:30", "UTC-3:30", "UTC+0:53:28": local
// time's offset to UTC, given in seconds ahead of UTC, with the hours
// unpadded and minutes (and seconds, where there are any) after colons.
std::string utcOffsetText(long utcOffsetSeconds);

// Given the station's time zone (hours added to the local clock to get UTC)
// and the machine's offset of local time to UTC (seconds ahead of UTC) at one
// moment: none when the two agree (ZEITZONE = -offset), otherwise the one line
// that names both and the fix, e.g. "ZEITZONE -1, die Uhr dieses Rechners
// geht nach UTC+0: ZEITZONE 0 eintragen oder mit TZ=UTC starten". An offset
// that is no whole number of hours cannot be written as ZEITZONE; then only
// the start with TZ=UTC is offered.
std::optional<std::string> clockZoneMismatch(int timeZoneHours, long utcOffsetSeconds);

// The check for the present moment, with the offset the C library gives for
// TZ now (platform::readLocalTime); the line, if any, goes to `warn`.
void warnOfClockZone(const Station& station, const Diagnostics& warn);

}  // namespace tracker
