#include "tracker/report.hpp"

#include <string>

#include "astro/astro.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "tracker/info.hpp"
#include "tracker/orbit.hpp"
#include "tracker/sun.hpp"

namespace tracker {

using namespace platform::literals;

namespace {

std::string whole(long long value) {
    return std::to_string(value);
}

std::string fixed(long double value, int decimals) {
    return common::formatFixed(value, decimals);
}

bool hasAttitude(const ElementSet& set) {
    return set.attitudeAa != 0 || set.attitudeDa != 0;
}

void warnIfStale(const ElementSet& set, long double dayNumberNow, const Diagnostics& warn) {
    if (!warn)
        return;
    const long double ageDays = dayNumberNow - epochDayNumber(set);
    if (ageDays > staleElementsDays) {
        warn("Die Bahndaten von " + printable(set.name) + " sind " + fixed(ageDays, 1) +
             std::string(" Tage alt (mehr als 14): die Position ist ungenau."_cp437));
    } else if (ageDays < -staleElementsDays) {
        warn("Der Zeitpunkt liegt " + fixed(-ageDays, 1) +
             " Tage vor der Epoche der Bahndaten von " + printable(set.name) +
             std::string(" (mehr als 14): die Position ist ungenau."_cp437));
    }
}

}  // namespace

void printReportLines(const ElementSet& set, const Observation& obs, const UtcDate& utc, int minute,
                      bool eclipsed, platform::ConsoleOut& out) {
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
    if (eclipsed) {
        out.line("Illumination = Eklipse");
    } else if (hasAttitude(set)) {
        out.line("Illumination = " + fixed(astro::roundHalfEven(obs.illumination * 100), 0) + "%");
        // 361 marks a squint that has no direction to measure (a station at a pole).
        if (obs.squintDeg != 361)
            out.line("Squint       = " + fixed(obs.squintDeg, 1) + " Grad");
    }
    out.line();
}

void printReportAt(const SatelliteTable& table, int slot, const Station& station,
                   const ClockReading& clock, platform::ConsoleOut& out, const Diagnostics& warn) {
    const ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
    const long double now = dayNumber(clock, station.timeZoneHours);
    warnIfStale(set, now, warn);
    Observation obs = computePosition(set, station, now);
    computeSun(obs, dayOfYear(clock, station.timeZoneHours), clock.year);
    const bool eclipsed = isEclipsed(obs);
    if (!eclipsed && hasAttitude(set))
        computeIllumination(obs, set);
    printReportLines(set, obs, utcCalendarDate(clock, station.timeZoneHours), clock.minute,
                     eclipsed, out);
}

void printReport(const SatelliteTable& table, int slot, const Station& station,
                 platform::ConsoleOut& out, const Diagnostics& warn) {
    printReportAt(table, slot, station, readClock(), out, warn);
}

}  // namespace tracker
