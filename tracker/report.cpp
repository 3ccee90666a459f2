/*
 * Turns a satellite's elements and a clock reading into the German position report on the console.
 * The clock reading is first made a UTC day number, which feeds the staleness check, then the
 * position, and the position in turn feeds the sunlight figures. Nothing is written to the console
 * until the position is known to be valid, so a model error leaves only warnings behind. No state
 * is kept between calls.
 */
#include "tracker/report.hpp"

#include <cmath>
#include <string>

#include "astro/astro.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "tracker/info.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/model/sgp4model.hpp"

namespace tracker {

using namespace platform::literals;

namespace {

std::string whole(long long value) {
    return std::to_string(value);
}

std::string fixed(long double value, int decimals) {
    return common::formatFixed(value, decimals);
}

}  // namespace

void warnIfStale(const ElementSet& set, long double dayNumberNow, const Diagnostics& warn) {
    if (!warn)
        return;
    // Positive when the moment lies after the epoch, negative when before it. The limit applies to
    // the rounded size: 14.04 days becomes 14.0 and stays silent, 14.06 becomes 14.1 and warns.
    const long double ageDays = dayNumberNow - epochDayNumber(set);
    // Judged by the age as the line shows it, so that no line says "14.0 Tage
    // (mehr als 14)".
    if (!(astro::roundHalfEvenTo(std::fabs(ageDays), 1) > staleElementsDays))
        return;
    const std::string name = printable(set.name);
    const std::string beyondLimit =
        " (mehr als " + fixed(staleElementsDays, 0) + "): die Position ist ungenau.";
    // Zero cannot get here, since the limit above has already returned, so the other branch always
    // has a negative age to negate.
    if (ageDays > 0) {
        warn("Die Bahndaten von " + name + " sind " + fixed(ageDays, 1) + " Tage alt" +
             beyondLimit);
    } else {
        warn("Der Zeitpunkt liegt " + fixed(-ageDays, 1) +
             " Tage vor der Epoche der Bahndaten von " + name + beyondLimit);
    }
}

void printReportLines(const ElementSet& set, const Observation& obs, const UtcDate& utc, int minute,
                      const Sunlight& sunlight, platform::ConsoleOut& out) {
    // Padded to two digits, so that 7 minutes past 9 reads "9:07"; the hour stays unpadded.
    std::string minuteText = whole(minute);
    if (minuteText.size() == 1)
        minuteText.insert(0, "0");
    out.line(std::string(titleText) + " v" + std::string(versionText) + "  " + whole(utc.day) +
             "." + whole(utc.month) + "." + whole(utc.year) + " " + whole(utc.hour) + ":" +
             minuteText + " UTC     " + std::string(makerNotice));
    out.line();
    out.line("Satellit " + set.name + " am Velka-Tag " + whole(obs.velkaDay) + ":");
    out.line();
    out.line("Azimut       = " + fixed(obs.azimuthDeg, 1) + " Grad");
    out.line("Elevation    = " + fixed(obs.elevationDeg, 1) + " Grad");
    out.line("Anomalie     = " + fixed(obs.phaseMa, 1) + " MA");
    out.line("Orbit        = " + whole(obs.orbitNumber));
    out.line("Entfernung   = " + whole(obs.rangeKm) + " km");
    out.write("Höhe         = "_cp437);
    out.line(whole(obs.heightKm) + " km");
    out.write("SSP-Länge    = "_cp437);
    // The sign becomes a word: -75.5 prints as "75.50 Grad West", and exactly 0 counts as east.
    if (obs.subLongitudeDeg >= 0) {
        out.line(fixed(obs.subLongitudeDeg, 2) + " Grad Ost");
    } else {
        out.line(fixed(-obs.subLongitudeDeg, 2) + " Grad West");
    }
    out.write("SSP-Breite   = ");
    if (obs.subLatitudeDeg >= 0) {
        out.line(fixed(obs.subLatitudeDeg, 2) + " Grad Nord");
    } else {
        out.write(fixed(-obs.subLatitudeDeg, 2));
        out.line(" Grad Süd"_cp437);
    }
    // An eclipse suppresses both illumination and squint, even if those values are set.
    if (sunlight.eclipsed) {
        out.line("Illumination = Eklipse");
    } else if (sunlight.illumination) {
        // The fraction is rounded half to even before formatting: 0.625 gives 62.5 and prints as
        // "62%".
        out.line("Illumination = " + fixed(astro::roundHalfEven(*sunlight.illumination * 100), 0) +
                 "%");
        // Squint is printed only beneath an illumination line, never by itself.
        if (sunlight.squintDeg)
            out.line("Squint       = " + fixed(*sunlight.squintDeg, 1) + " Grad");
    }
    out.line();
}

bool printReportAt(const SatelliteTable& table, int slot, const Station& station,
                   const ClockReading& clock, platform::ConsoleOut& out, const Diagnostics& warn) {
    // The slot number is used directly as the index and is not checked here, so the caller must
    // pass a valid one.
    const ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
    const UtcMoment moment = utcMoment(clock, station.timeZoneHours);
    // Runs before the model, so a stale set that the model then rejects produces two warnings.
    warnIfStale(set, moment.dayNumber, warn);
    const Observation obs = computePosition(set, station, moment.dayNumber);
    if (obs.modelError) {
        if (warn)
            warn("Keine Position von " + printable(set.name) + ": " +
                 std::string(sgp4ErrorText(*obs.modelError)) + ".");
        return false;
    }
    const Sunlight sunlight = computeSunlight(set, station, moment, obs);
    // Only date and hour are taken from the conversion; the zone shifts by whole hours, so the
    // clock's own minute also holds for UTC.
    const UtcDate utc = utcCalendarDate(clock, station.timeZoneHours);
    printReportLines(set, obs, utc, clock.minute, sunlight, out);
    return true;
}

bool printReport(const SatelliteTable& table, int slot, const Station& station,
                 platform::ConsoleOut& out, const Diagnostics& warn) {
    return printReportAt(table, slot, station, readClock(), out, warn);
}

}  // namespace tracker
