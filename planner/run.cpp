#include "planner/run.hpp"

#include <optional>
#include <string>
#include <vector>

#include "planner/charts.hpp"
#include "planner/forms.hpp"
#include "planner/ical_calls.hpp"
#include "planner/overview.hpp"
#include "planner/plan.hpp"
#include "planner/request.hpp"
#include "planner/times.hpp"
#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/standard_options.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/plans/passes.hpp"
#include "tracker/plans/rotorplan.hpp"
#include "tracker/report.hpp"
#include "tracker/station/filelist.hpp"
#include "tracker/station/frequencies.hpp"
#include "tracker/station/loading.hpp"

namespace planner {

using namespace platform::literals;

namespace {

void printHelp(platform::ConsoleOut& out) {
    out.line("zelplan: die kommenden Durchgänge der geladenen Satelliten"_cp437);
    out.line();
    out.line(usageLine);
    out.line("       zelplan --dateien");
    out.line();
    out.line("  SLOT             Platz 1 bis 9 (ohne: alle geladenen)");
    out.line("  --von ZEIT       Beginn in UTC, 'JJJJ-MM-TT HH:MM:SS' (ohne: die Uhr,");
    out.line("                   wie zelkomp sie mit ZEITZONE liest)");
    out.line("  --stunden N      Zeitraum in Stunden, 1 bis 744 (ohne: 24)");
    out.line("  --min-elevation GRAD  kleinste Elevation eines Durchgangs (ohne: 0)");
    out.line("  --jetzt          nur die laufenden und je Platz den nächsten Durchgang"_cp437);
    out.line("  --csv, --json    die Tabelle für Programme, UTF-8"_cp437);
    out.line("  --ics            ein Kalender (iCalendar) mit einem Termin je Durchgang");
    out.line("  --himmel VERZ    je Durchgang ein Himmelsbild (PNG) in das Verzeichnis VERZ");
    out.line("  --uebersicht DATEI.png");
    out.line("                   alle Durchgänge in einem Bild (PNG), eine Zeile je Platz"_cp437);
    out.line("  --dateien        die Datensatzdateien mit Satellit und Epoche");
    out.line();
    out.line("Station und Datensätze aus SAT.DAT und *.SAT im aktuellen Verzeichnis."_cp437);
}

// The whole output in a machine-read form: UTF-8 bytes, written unchanged.
bool writeBytes(const std::string& bytes) {
    platform::ConsoleOut out(1, platform::ConsoleEncoding::Cp437);
    out.write(bytes);
    // A failed write shows in the result of the flush, which the caller turns into the exit
    // status.
    return out.flush();
}

// The slots to plan: those the command line names, or every loaded one.
// Nothing when one named is not loaded; `err` has heard which.
std::optional<std::vector<int>> slotsToPlan(const Request& request,
                                            const tracker::SatelliteTable& table,
                                            platform::ConsoleOut& err) {
    std::vector<int> slots = request.slots;
    if (slots.empty())
        for (int slot = 1; slot <= table.slotCount; ++slot) slots.push_back(slot);
    for (int slot : slots) {
        if (slot > table.slotCount) {
            err.line("zelplan: Platz " + std::to_string(slot) +
                     " ist nicht belegt (belegt: 1 bis " + std::to_string(table.slotCount) + ")");
            return std::nullopt;
        }
    }
    return slots;
}

// The span the command line asks for: from --von, or from the clock as
// zelkomp reads it with the station's ZEITZONE; --stunden long.
PlanSpan spanOf(const Request& request, const tracker::Station& station) {
    PlanSpan span;
    span.startSecond = request.fromSecond
                           ? *request.fromSecond
                           : clockSecond(tracker::readClock(), station.timeZoneHours);
    span.windowSeconds = request.windowHours * secondsPerHour;
    span.minElevationDeg = request.minElevationDeg;
    return span;
}

// The plan on standard output in the form asked for (the calendar's passes
// identified first). False when it could not be written; `warn` has heard
// why when a library the form needs is missing, and nothing is written.
bool writeForm(const Request& request, std::vector<PlanRow>& rows, const PlanSpan& span,
               const tracker::Station& station, const tracker::SatelliteTable& table,
               platform::ConsoleOut& out, const tracker::Diagnostics& warn) {
    switch (request.form) {
        case OutputForm::Table:
            printTable(rows, span, out, request.nowOnly ? TableTitle::Now : TableTitle::Window);
            return out.flush();
        case OutputForm::Csv:
            return writeBytes(csvText(rows));
        case OutputForm::Json:
            return writeBytes(jsonText(rows));
        case OutputForm::Ics:
            if (const std::optional<std::string> why = icalMissing()) {
                warn(std::string("zelplan: der Kalender läßt sich nicht schreiben: "_cp437) + *why +
                     ".");
                return false;
            }
            identifyPasses(rows, station, table, span.minElevationDeg);
            return writeBytes(
                icsText(rows, clockSecond(tracker::readClock(), station.timeZoneHours)));
    }
    return true;
}

// The sky charts and the overview, where the command line asks for them.
// False when one could not be written; `warn` has heard which and why, the
// path as the terminal (`terminal`) gave it.
bool writePictures(const Request& request, const std::vector<PlanRow>& rows,
                   const std::vector<int>& slots, const tracker::SatelliteTable& table,
                   const tracker::Station& station,
                   const std::optional<tracker::RotorTravel>& travel, const PlanSpan& span,
                   const tracker::Diagnostics& warn, platform::ConsoleEncoding terminal) {
    bool written = true;
    if (request.skyChartDir &&
        !writeSkyCharts(rows, table, station, travel, *request.skyChartDir, warn, terminal))
        written = false;
    if (request.overviewFile) {
        const Overview overview = overviewOf(rows, slots, table, station, span);
        if (const std::optional<std::string> why = writeOverview(overview, *request.overviewFile)) {
            warn("zelplan: " + consoleEcho(*request.overviewFile, terminal) +
                 std::string(": Übersicht läßt sich nicht schreiben: "_cp437) + *why + ".");
            written = false;
        }
    }
    return written;
}

}  // namespace

int runZelplan(int argc, const char* const* argv) {
    if (auto status = platform::answerStandardOption(argc, argv, {"zelplan", printHelp}))
        return *status;
    platform::ignoreBrokenPipes();
    platform::ConsoleOut err(2);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedRequest parsed = parseRequest(arguments, err.encoding());
    if (!parsed.request) {
        // The line is in the terminal's encoding already, the argument as it was given.
        platform::ConsoleOut asGiven(2, platform::ConsoleEncoding::Cp437);
        asGiven.line(parsed.error);
        asGiven.line(usageLine);
        asGiven.flush();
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
    // The station file, read once for the station, the slots and the rotor's stops.
    const tracker::StationFile stationFile =
        tracker::readStationFile(tracker::stationFilePath("."));
    tracker::loadTracking(stationFile, station, table, ".", warn);
    const std::optional<std::vector<int>> chosen = slotsToPlan(request, table, err);
    if (!chosen) {
        err.flush();
        return 1;
    }
    const std::vector<int>& slots = *chosen;

    const PlanSpan span = spanOf(request, station);
    for (int slot : slots) {
        const tracker::ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
        tracker::warnIfStale(set, utcMomentOf(span.startSecond).dayNumber, warn);
        tracker::warnIfUnsearchable(set, station, span.startSecond, span.windowSeconds, warn);
    }

    // The rotor's stops as velka takes them from the station file: a bad key
    // is said and keeps its default; a range the rotor cannot do leaves the
    // stop column empty.
    tracker::sayNotes(stationFile, {tracker::KeyUse::RotorStop, tracker::KeyUse::RotorPlan}, warn);
    const tracker::RotorTravelResult travel =
        tracker::rotorTravelFromKeys(tracker::rotorPlanKeys(stationFile));
    if (!travel.travel)
        warn("zelplan: " + travel.error + " - ohne Anschlag");
    // The frequency file only for the forms that carry the Doppler column, so
    // that the table and the calendar warn of nothing they do not show.
    tracker::FrequencyFile frequencies;
    if (request.form == OutputForm::Csv || request.form == OutputForm::Json)
        frequencies = tracker::readFrequencyFile(std::string(tracker::frequencyFileName), warn);
    std::vector<PlanRow> rows = buildPlan(station, table, slots, span, travel.travel, frequencies);
    if (request.nowOnly)
        rows = nowRows(rows, span.startSecond);
    bool written = writeForm(request, rows, span, station, table, out, warn);
    if (!writePictures(request, rows, slots, table, station, travel.travel, span, warn,
                       err.encoding()))
        written = false;
    err.flush();
    return written ? 0 : 1;
}

}  // namespace planner
