// The plan's forms: the table for the terminal, CSV, JSON and iCalendar.
#pragma once

#include <string>
#include <vector>

#include "planner/plan.hpp"
#include "platform/console.hpp"

namespace planner {

enum class TableTitle {
    Window,  // the passes of the window
    Now,     // --jetzt: the passes under way and the next ones
};

// The table: a title line naming the span, two heading lines and one line a
// row, at most 80 columns, CP437. Names as shortName gives them, times UTC
// to the minute, angles in whole degrees, the duration as mm:ss.
void printTable(const std::vector<PlanRow>& rows, const PlanSpan& span, platform::ConsoleOut& out,
                TableTitle title = TableTitle::Window);

// A minimum elevation as the lines show it: as given, with as many decimals
// as it has (six at most), one at least: "0.0", "29.25".
std::string elevationText(long double degrees);

// RFC 4180: the header line and one record a row, CR LF after each, UTF-8.
std::string csvText(const std::vector<PlanRow>& rows);

// An array of one object a row, the CSV's fields with their names, UTF-8.
std::string jsonText(const std::vector<PlanRow>& rows);

// An iCalendar object (RFC 5545) with one VEVENT a pass: from the AOS to the
// end of the LOS second, its UID the same for the same pass of the same
// satellite, so that a calendar importing it again replaces the event.
// The rows' identities (identifyPasses) must be filled. `stampSecond` is the
// DTSTAMP, when the object was made. libical is loaded on the first call;
// a caller that cannot do without the calendar asks icalMissing() first.
std::string icsText(const std::vector<PlanRow>& rows, tracker::UtcSecond stampSecond);

}  // namespace planner
