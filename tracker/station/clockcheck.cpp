#include "tracker/station/clockcheck.hpp"

#include "astro/astro.hpp"
#include "platform/clock.hpp"

namespace tracker {

namespace {

std::string twoDigits(long value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// A whole number with its sign as ZEITZONE is written: "-1", "0", "3".
std::string zoneText(long hours) {
    return std::to_string(hours);
}

}  // namespace

std::string utcOffsetText(long utcOffsetSeconds) {
    const long magnitude = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    std::string text = std::string("UTC") + (utcOffsetSeconds < 0 ? "-" : "+") +
                       std::to_string(magnitude / astro::secondsPerHour);
    const long minutes = magnitude % astro::secondsPerHour / 60;
    const long seconds = magnitude % 60;
    if (minutes != 0 || seconds != 0)
        text += ":" + twoDigits(minutes);
    if (seconds != 0)
        text += ":" + twoDigits(seconds);
    return text;
}

std::optional<std::string> clockZoneMismatch(int timeZoneHours, long utcOffsetSeconds) {
    // ZEITZONE is what the local clock needs added to give UTC: minus the offset.
    if (-static_cast<long>(timeZoneHours) * astro::secondsPerHour == utcOffsetSeconds)
        return std::nullopt;
    std::string line = "ZEITZONE " + zoneText(timeZoneHours) +
                       ", die Uhr dieses Rechners geht nach " + utcOffsetText(utcOffsetSeconds) +
                       ": ";
    const bool wholeHours = utcOffsetSeconds % astro::secondsPerHour == 0;
    const long fittingZone = -utcOffsetSeconds / astro::secondsPerHour;
    if (wholeHours)
        line += "ZEITZONE " + zoneText(fittingZone) + " eintragen oder ";
    // Under TZ=UTC the clock is UTC itself, which fits ZEITZONE 0 all year;
    // a station on another ZEITZONE needs that entered as well.
    if (timeZoneHours == 0 || (wholeHours && fittingZone == 0))
        line += "mit TZ=UTC starten";
    else
        line += "ZEITZONE 0 eintragen und mit TZ=UTC starten";
    return line;
}

void warnOfClockZone(const Station& station, const Diagnostics& warn) {
    if (!warn)
        return;
    if (auto line =
            clockZoneMismatch(station.timeZoneHours, platform::readLocalTime().utcOffsetSeconds))
        warn(*line);
}

}  // namespace tracker
