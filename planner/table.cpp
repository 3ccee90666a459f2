/*
 * Prints the plan as a text table: a heading with the span, one line for each row and two
 * footnotes. printTable leaves the rows to rowLine, which strings together pieces of fixed width
 * so that they stand under the heading. Widths are counted in bytes, which works because CP437
 * uses one byte for each character.
 */
#include <cstdio>

#include "common/numbers.hpp"
#include "planner/fields.hpp"
#include "planner/forms.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

namespace {

// Columns: name 13, date 5, AOS time 5 and azimuth 3, TCA time 5, elevation 2
// and azimuth 3, LOS time 5 and azimuth 3, duration 7, orbit 6, light 7,
// squint 3, stop mark 1: 79 columns in all.
constexpr std::size_t nameWidth = 13;
constexpr std::size_t durationWidth = 7;

// A text that is too long is cut, so that the columns after it stay in place. The cut must come
// before the subtraction, which would wrap around for an unsigned size.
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
    // Nine characters, as many as a time, a blank and an azimuth of three digits take.
    if (!point)
        return "--:--   -";
    return clockText(point->second, false) + " " + whole(shownAzimuthDeg(point->azimuthDeg, 0), 3);
}

// mm:ss; from 1000 minutes on (passes of high orbits) whole hours, "17h".
std::string durationText(tracker::UtcSecond seconds) {
    char text[48];
    // The limit keeps the column at seven: 59999 seconds give 999:59, which still fits with a ">"
    // in front, and 60000 give 16h, the rest of the hour dropped.
    if (seconds >= 1000 * 60)
        std::snprintf(text, sizeof text, "%lldh", static_cast<long long>(seconds / 3600));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

std::string rowLine(const PlanRow& row, const PlanSpan& span) {
    std::string line = padded(row.satelliteName, nameWidth) + " ";
    // Such a row ends here, before its pass is looked at.
    if (row.kind == RowKind::NeverRises) {
        line += "kein Durchgang über "_cp437;
        line += common::formatFixed(span.minElevationDeg, 1);
        line += " Grad Elevation";
        return line;
    }
    const tracker::Pass& pass = row.pass;
    const tracker::TrackPoint& tca = pass.tca;
    const bool never = row.kind == RowKind::NeverSets;
    // Without a rise in the followed span the date is that of the highest point.
    line += dateText(pass.aos ? pass.aos->second : tca.second, false) + " ";
    // "immer" and "sichtbar" are filled up to the nine characters of momentColumns.
    line += never ? std::string("immer    ") : momentColumns(pass.aos);
    line += " " + clockText(tca.second, false) + " " + whole(tca.elevationDeg, 2) + " " +
            whole(shownAzimuthDeg(tca.azimuthDeg, 0), 3) + " ";
    line += never ? std::string("sichtbar ") : momentColumns(pass.los);
    // A satellite that never sets has no duration. If rise or set is missing, the followed seconds
    // are only a lower bound, so 300 of them appear as >5:00.
    if (never)
        line += padded("-", durationWidth, true);
    else if (pass.aos && pass.los)
        line += padded(durationText(pass.los->second - pass.aos->second), durationWidth, true);
    else
        line += padded(">" + durationText(pass.lastSecond - pass.firstSecond), durationWidth, true);
    line += padded(std::to_string(row.orbitNumber), 6, true) + " ";
    line += padded(illuminationText(row), 7) + " ";
    const std::optional<long double> squint = squintDeg(row);
    // Blanks hold the place of a missing squint, so that the stop mark keeps its column. An
    // unknown crossing looks the same as none.
    line += squint ? whole(*squint, 3) : std::string(3, ' ');
    line += row.crossesStop && *row.crossesStop ? " *" : "  ";
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

void printTable(const std::vector<PlanRow>& rows, const PlanSpan& span, platform::ConsoleOut& out) {
    // The heading gives the window in whole hours, rounded down: 95000 seconds appear as 26
    // Stunden.
    const tracker::UtcTime from = utcTimeOf(span.startSecond);
    char rest[160];
    std::snprintf(rest, sizeof rest, "%02d.%02d.%04d %02d:%02d:%02d UTC, %lld Stunden, ab %s Grad",
                  from.day, from.month, from.year, from.hour, from.minute, from.second,
                  static_cast<long long>(span.windowSeconds / 3600),
                  common::formatFixed(span.minElevationDeg, 1).c_str());
    out.line(std::string("Durchgänge ab "_cp437) + rest + " Elevation");
    out.line();
    out.line("                    Aufgang   Höchststand  Untergang"_cp437);
    out.line("Satellit      Datum  UTC   Az  UTC  El  Az  UTC   Az  Dauer Orbit Licht    Sq A");
    for (const PlanRow& row : rows) out.line(rowLine(row, span));
    out.line();
    out.line("Zeiten in UTC, Winkel in Grad; Licht und Sq(uint) im Höchststand;"_cp437);
    out.line("* in Spalte A: der Durchgang führt über den Anschlag des Rotors."_cp437);
}

}  // namespace planner
