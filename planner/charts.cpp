#include "planner/charts.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "planner/cairo_calls.hpp"
#include "planner/reasons.hpp"
#include "planner/request.hpp"
#include "planner/skychart.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"
#include "tracker/plans/passes.hpp"

namespace planner {

namespace {

SkyChartPass chartOf(const PlanRow& row, const tracker::ElementSet& set,
                     const tracker::Station& station,
                     const std::optional<tracker::RotorTravel>& travel) {
    const tracker::Pass& pass = row.pass;
    SkyChartPass chart;
    chart.satelliteName = row.satelliteName;
    chart.dateText = dateText(pass.aos ? pass.aos->second : pass.tca.second);
    chart.track = tracker::passTrack(set, station, pass);
    chart.aosIndex = 0;
    chart.tcaIndex = static_cast<std::size_t>(pass.tca.second - pass.firstSecond);
    chart.losIndex = chart.track.size() - 1;
    // A rise or set beyond the followed span: the track begins or ends
    // there, at a moment that is none of the pass's own.
    chart.aosTimeText = (pass.aos ? "" : "vor ") + clockText(pass.firstSecond);
    chart.tcaTimeText = clockText(pass.tca.second);
    chart.losTimeText = (pass.los ? "" : "nach ") + clockText(pass.lastSecond);
    if (travel)
        chart.stopAzimuthsDeg = tracker::stopAzimuths(*travel);
    return chart;
}

}  // namespace

std::string skyChartFileName(const PlanRow& row) {
    // Named by its AOS; one whose AOS lies beyond the followed span by its TCA.
    const bool byAos = row.pass.aos.has_value();
    const tracker::UtcTime t = utcTimeOf(byAos ? row.pass.aos->second : row.pass.tca.second);
    char name[96];
    std::snprintf(name, sizeof name, "slot%d_%04d-%02d-%02d_%02d%02d%02d%s.png", row.slot, t.year,
                  t.month, t.day, t.hour, t.minute, t.second, byAos ? "" : "_hoechst");
    return name;
}

bool writeSkyCharts(const std::vector<PlanRow>& rows, const tracker::SatelliteTable& table,
                    const tracker::Station& station,
                    const std::optional<tracker::RotorTravel>& travel, const std::string& dir,
                    const tracker::Diagnostics& warn, platform::ConsoleEncoding terminal) {
    // cairo is loaded only for a run with a chart to draw; without it none
    // is begun, and the directory is left as it was.
    const bool anyPass = std::any_of(rows.begin(), rows.end(),
                                     [](const PlanRow& row) { return row.kind == RowKind::Pass; });
    if (anyPass) {
        if (const std::optional<std::string> why = cairoMissing()) {
            warn("zelplan: Himmelskarten lassen sich nicht zeichnen: " + *why + ".");
            return false;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        // A file of that name is reported as a path that runs through no
        // directory; what stands in the way is the file itself.
        std::error_code ignored;
        const bool fileThere =
            std::filesystem::exists(dir, ignored) && !std::filesystem::is_directory(dir, ignored);
        warn("zelplan: das Verzeichnis " + consoleEcho(dir, terminal) +
             " kann nicht angelegt werden: " + systemReason(fileThere ? EEXIST : error.value()));
        return false;
    }
    bool allWritten = true;
    for (const PlanRow& row : rows) {
        if (row.kind != RowKind::Pass)
            continue;
        const std::string path = (std::filesystem::path(dir) / skyChartFileName(row)).string();
        const SkyChartResult result = writeSkyChart(
            chartOf(row, table.slots[static_cast<std::size_t>(row.slot)], station, travel), path);
        if (!result.written) {
            warn("zelplan: " + consoleEcho(path, terminal) + ": " + result.reason);
            allWritten = false;
        }
    }
    return allWritten;
}

}  // namespace planner
