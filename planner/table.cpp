#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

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

// `text` into `width` columns of `line`: cut to the width, else filled
// with blanks after it, or before it where `right`.
void appendPadded(std::string& line, std::string_view text, std::size_t width, bool right = false) {
    if (text.size() > width)
        text = text.substr(0, width);
    if (right)
        line.append(width - text.size(), ' ');
    line += text;
    if (!right)
        line.append(width - text.size(), ' ');
}

// A value rounded to whole units, right-aligned in `width` columns.
void appendWhole(std::string& line, long double value, std::size_t width) {
    appendPadded(line, common::formatFixed(value, 0), width, true);
}

// A time and an azimuth, or dashes where the moment lies beyond the followed span.
void appendMoment(std::string& line, const std::optional<tracker::TrackPoint>& point) {
    if (!point) {
        line += "--:--   -";
        return;
    }
    line += clockText(point->second, false);
    line += ' ';
    appendWhole(line, shownAzimuthDeg(point->azimuthDeg, 0), 3);
}

// The digits of a count (not negative), as printf's %lld gives them.
void appendCount(std::string& text, long long value, int leastDigits = 1) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    for (auto n = end.ptr - digits; n < leastDigits; ++n) text += '0';
    text.append(digits, end.ptr);
}

// mm:ss; from `hoursFromMinutes` minutes on (passes of high orbits) whole
// hours, "17h".
std::string durationText(tracker::UtcSecond seconds, long long hoursFromMinutes = 1000) {
    std::string text;
    if (seconds >= hoursFromMinutes * 60) {
        appendCount(text, static_cast<long long>(seconds / secondsPerHour));
        text += 'h';
    } else {
        appendCount(text, static_cast<long long>(seconds / 60));
        text += ':';
        appendCount(text, static_cast<long long>(seconds % 60), 2);
    }
    return text;
}

// One row of the table, written into one string: the table has a row for
// every pass of every slot, thousands over a month.
std::string rowLine(const PlanRow& row, const PlanSpan& span) {
    std::string line;
    line.reserve(96);
    appendPadded(line, platform::printable(shortName(row.satelliteName)), nameWidth);
    line += ' ';
    if (row.kind == RowKind::NeverRises) {
        line += "kein Durchgang über "_cp437;
        line += elevationText(span.minElevationDeg);
        line += " Grad Elevation";
        return line;
    }
    const tracker::Pass& pass = row.pass;
    const tracker::TrackPoint& tca = pass.tca;
    const bool never = row.kind == RowKind::NeverSets;
    line += dateText(pass.aos ? pass.aos->second : tca.second, false);
    line += ' ';
    if (never)
        line += "immer    ";
    else
        appendMoment(line, pass.aos);
    line += ' ';
    line += clockText(tca.second, false);
    line += ' ';
    appendWhole(line, tca.elevationDeg, 2);
    line += ' ';
    appendWhole(line, shownAzimuthDeg(tca.azimuthDeg, 0), 3);
    line += ' ';
    if (never)
        line += "sichtbar ";
    else
        appendMoment(line, pass.los);
    line += ' ';
    if (never)
        appendPadded(line, "-", durationWidth, true);
    else if (pass.aos && pass.los)
        appendPadded(line, durationText(pass.los->second - pass.aos->second), durationWidth, true);
    else
        appendPadded(line, ">" + durationText(pass.lastSecond - pass.firstSecond, 100),
                     durationWidth, true);
    line += ' ';
    appendPadded(line, std::to_string(row.orbitNumber), 6, true);
    line += ' ';
    appendPadded(line, illuminationText(row), 7);
    line += ' ';
    if (const std::optional<long double> squint = squintDeg(row))
        appendWhole(line, *squint, 3);
    else
        line.append(3, ' ');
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
