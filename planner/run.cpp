#include "planner/run.hpp"

#include <string>
#include <vector>

#include "planner/charts.hpp"
#include "planner/forms.hpp"
#include "planner/plan.hpp"
#include "planner/request.hpp"
#include "planner/times.hpp"
#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/standard_options.hpp"
#include "tracker/calendar.hpp"
#include "tracker/filelist.hpp"
#include "tracker/frequencies.hpp"
#include "tracker/loading.hpp"
#include "tracker/passes.hpp"
#include "tracker/report.hpp"
#include "tracker/rotorplan.hpp"

namespace planner {

using namespace platform::literals;

namespace {

constexpr tracker::UtcSecond secondsPerHour = 3600;

void printHelp(platform::ConsoleOut& out) {
    out.line("zelplan: die kommenden Durchgänge der geladenen Satelliten");
    out.line();
    out.line(usageLine);
    out.line("       zelplan --dateien");
    out.line();
    out.line("  SLOT             Platz 1 bis 9 (ohne: alle geladenen)");
    out.line("  --von ZEIT       Beginn in UTC, 'JJJJ-MM-TT HH:MM:SS' (ohne: die Uhr,");
    out.line("                   wie zelkomp sie mit ZEITZONE liest)");
    out.line("  --stunden N      Zeitraum in Stunden, 1 bis 744 (ohne: 24)");
    out.line("  --min-elevation GRAD  kleinste Elevation eines Durchgangs (ohne: 0)");
    out.line("  --csv, --json    die Tabelle für Programme, UTF-8"_cp437);
    out.line("  --ics            ein Kalender (iCalendar) mit einem Termin je Durchgang");
    out.line("  --himmel VERZ    je Durchgang ein Himmelsbild (PNG) in das Verzeichnis VERZ");
    out.line("  --dateien        die Datensatzdateien mit Satellit und Epoche");
    out.line();
    out.line("Station und Datensätze aus SAT.DAT und *.SAT im aktuellen Verzeichnis."_cp437);
}

// The whole output in a machine-read form: UTF-8 bytes, written unchanged.
bool writeBytes(const std::string& bytes) {
    platform::ConsoleOut out(1, platform::ConsoleEncoding::Cp437);
    out.write(bytes);
    return out.flush();
}

}  // namespace

int runZelplan(int argc, const char* const* argv) {
    if (auto status = platform::answerStandardOption(argc, argv, {"zelplan", printHelp}))
        return *status;
    platform::ignoreBrokenPipes();
    platform::ConsoleOut err(2);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedRequest parsed = parseRequest(arguments);
    if (!parsed.request) {
        err.line(parsed.error);
        err.line(usageLine);
        err.flush();
        return 2;
    }
    const Request& request = *parsed.request;
    platform::ConsoleOut out;
    if (request.listFiles) {
        tracker::printDataSetFiles(tracker::listDataSetFiles("."), out);
        return out.flush() ? 0 : 1;
    }

    const tracker::Diagnostics warn = [&err](std::string_view line) { err.line(line); };
    tracker::Station station;
    tracker::SatelliteTable table;
    tracker::loadTracking(station, table, ".", warn);
    std::vector<int> slots = request.slots;
    if (slots.empty())
        for (int slot = 1; slot <= table.slotCount; ++slot) slots.push_back(slot);
    for (int slot : slots) {
        if (slot > table.slotCount) {
            err.line("zelplan: Platz " + std::to_string(slot) +
                     " ist nicht belegt (belegt: 1 bis " + std::to_string(table.slotCount) + ")");
            err.flush();
            return 1;
        }
    }

    PlanSpan span;
    span.startSecond = request.fromSecond
                           ? *request.fromSecond
                           : clockSecond(tracker::readClock(), station.timeZoneHours);
    span.windowSeconds = request.windowHours * secondsPerHour;
    span.minElevationDeg = request.minElevationDeg;
    for (int slot : slots) {
        const tracker::ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
        tracker::warnIfStale(set, utcMomentOf(span.startSecond).dayNumber, warn);
        tracker::warnIfBelowSurface(set, span.startSecond, span.windowSeconds, warn);
    }

    // The rotor's stops as velka takes them from the station file; a station
    // file whose rotor keys cannot be read leaves the stop column empty.
    const tracker::RotorTravelResult travel = tracker::readRotorTravel("SAT.DAT");
    if (!travel.travel)
        warn("zelplan: " + travel.error + " - ohne Anschlag");
    // The frequency file only for the forms that carry the Doppler column, so
    // that the table and the calendar warn of nothing they do not show.
    tracker::FrequencyFile frequencies;
    if (request.form == OutputForm::Csv || request.form == OutputForm::Json)
        frequencies = tracker::readFrequencyFile(std::string(tracker::frequencyFileName), warn);
    const std::vector<PlanRow> rows =
        buildPlan(station, table, slots, span, travel.travel, frequencies);
    bool written = true;
    switch (request.form) {
        case OutputForm::Table:
            printTable(rows, span, out);
            written = out.flush();
            break;
        case OutputForm::Csv:
            written = writeBytes(csvText(rows));
            break;
        case OutputForm::Json:
            written = writeBytes(jsonText(rows));
            break;
        case OutputForm::Ics:
            written =
                writeBytes(icsText(rows, clockSecond(tracker::readClock(), station.timeZoneHours)));
            break;
    }
    if (request.skyChartDir &&
        !writeSkyCharts(rows, table, station, travel.travel, *request.skyChartDir, warn))
        written = false;
    err.flush();
    return written ? 0 : 1;
}

}  // namespace planner
