#include <cstdio>

#include "common/numbers.hpp"
#include "planner/fields.hpp"
#include "planner/forms.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

namespace {

// Columns, a blank between each two: name 12, date 5, AOS time 5 and azimuth
// 3, TCA time 5, elevation 2 and azimuth 3, LOS time 5 and azimuth 3,
// duration 6, orbit 6, light 7, squint 3, stop mark 1: 79 columns in all.
constexpr std::size_t nameWidth = 12;
constexpr std::size_t durationWidth = 6;

std::string padded(std::string text, std::size_t width, bool right = false) {
    if (text.size() > width)
        text.resize(width);
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

std::string whole(long double value, std::size_t width) {
    return padded(common::formatFixed(value, 0), width, true);
}

// A time and an azimuth, or dashes where the moment lies beyond the followed span.
std::string momentColumns(const std::optional<tracker::TrackPoint>& point) {
    if (!point)
        return "--:--   -";
    return clockText(point->second, false) + " " + whole(shownAzimuthDeg(point->azimuthDeg, 0), 3);
}

// mm:ss; from `hoursFromMinutes` minutes on (passes of high orbits) whole
// hours, "17h".
std::string durationText(tracker::UtcSecond seconds, long long hoursFromMinutes = 1000) {
    char text[48];
    if (seconds >= hoursFromMinutes * 60)
        std::snprintf(text, sizeof text, "%lldh", static_cast<long long>(seconds / secondsPerHour));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

std::string rowLine(const PlanRow& row, const PlanSpan& span) {
    std::string line = padded(platform::printable(shortName(row.satelliteName)), nameWidth) + " ";
    if (row.kind == RowKind::NeverRises) {
        line += "kein Durchgang über "_cp437;
        line += elevationText(span.minElevationDeg);
        line += " Grad Elevation";
        return line;
    }
    const tracker::Pass& pass = row.pass;
    const tracker::TrackPoint& tca = pass.tca;
    const bool never = row.kind == RowKind::NeverSets;
    line += dateText(pass.aos ? pass.aos->second : tca.second, false) + " ";
    line += never ? std::string("immer    ") : momentColumns(pass.aos);
    line += " " + clockText(tca.second, false) + " " + whole(tca.elevationDeg, 2) + " " +
            whole(shownAzimuthDeg(tca.azimuthDeg, 0), 3) + " ";
    line += never ? std::string("sichtbar ") : momentColumns(pass.los);
    line += " ";
    if (never)
        line += padded("-", durationWidth, true);
    else if (pass.aos && pass.los)
        line += padded(durationText(pass.los->second - pass.aos->second), durationWidth, true);
    else
        line += padded(">" + durationText(pass.lastSecond - pass.firstSecond, 100), durationWidth,
                       true);
    line += " " + padded(std::to_string(row.orbitNumber), 6, true) + " ";
    line += padded(illuminationText(row), 7) + " ";
    const std::optional<long double> squint = squintDeg(row);
    line += squint ? whole(*squint, 3) : std::string(3, ' ');
    line += row.crossesStop && *row.crossesStop ? " *" : "  ";
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

std::string elevationText(long double degrees) {
    // Enough decimals to show the value as it was given, one at least.
    std::string text = common::formatFixed(degrees, 6);
    while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    return text;
}

void printTable(const std::vector<PlanRow>& rows, const PlanSpan& span, platform::ConsoleOut& out,
                TableTitle title) {
    const tracker::UtcTime from = utcTimeOf(span.startSecond);
    char when[64];
    std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d:%02d UTC", from.day, from.month,
                  from.year, from.hour, from.minute, from.second);
    if (title == TableTitle::Now)
        out.line(std::string("Laufende und nächste Durchgänge, "_cp437) + when + ", ab " +
                 elevationText(span.minElevationDeg) + " Grad Elevation");
    else
        out.line(std::string("Durchgänge ab "_cp437) + when + ", " +
                 std::to_string(span.windowSeconds / secondsPerHour) + " Stunden, ab " +
                 elevationText(span.minElevationDeg) + " Grad Elevation");
    out.line();
    out.line("                   Aufgang   Höchststand  Untergang"_cp437);
    out.line("Satellit     Datum  UTC   Az  UTC  El  Az  UTC   Az  Dauer  Orbit Licht    Sq A");
    for (const PlanRow& row : rows) out.line(rowLine(row, span));
    out.line();
    out.line("Zeiten in UTC, Winkel in Grad; Licht und Sq(uint) im Höchststand;"_cp437);
    out.line("* in Spalte A: der Durchgang führt über den Anschlag des Rotors."_cp437);
}

}  // namespace planner
