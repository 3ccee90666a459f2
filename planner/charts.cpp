/*
 * Turns the pass rows of a plan into sky chart images, one a pass. writeSkyCharts makes the
 * directory first; for each pass row chartOf then gathers the track, the three marked moments and
 * the rotor stops, and writeSkyChart draws them under the name from skyChartFileName. A chart that
 * fails is reported and the remaining ones are still tried, so only a directory that cannot be
 * made ends the work early.
 */
#include "planner/charts.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "planner/skychart.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"
#include "tracker/passes.hpp"

namespace planner {

namespace {

SkyChartPass chartOf(const PlanRow& row, const tracker::ElementSet& set,
                     const tracker::Station& station,
                     const std::optional<tracker::RotorTravel>& travel) {
    const tracker::Pass& pass = row.pass;
    SkyChartPass chart;
    chart.satelliteName = row.satelliteName;
    chart.dateText = dateText(pass.firstSecond);
    chart.track = tracker::passTrack(set, station, pass);
    chart.aosIndex = 0;
    // The indices count seconds from the start of the run, which relies on the track holding one
    // point a second: a run from second 1000 with its TCA at 1300 gives index 300.
    chart.tcaIndex = static_cast<std::size_t>(pass.tca.second - pass.firstSecond);
    // Needs a track of at least one point, since size() is unsigned and 0 - 1 would wrap round.
    chart.losIndex = chart.track.size() - 1;
    chart.aosTimeText = clockText(pass.firstSecond);
    chart.tcaTimeText = clockText(pass.tca.second);
    chart.losTimeText = clockText(pass.lastSecond);
    if (travel)
        chart.stopAzimuthsDeg = tracker::stopAzimuths(*travel);
    return chart;
}

}  // namespace

std::string skyChartFileName(const PlanRow& row) {
    const tracker::UtcTime t = utcTimeOf(row.pass.firstSecond);
    char name[96];
    // Zero-padded parts from year down to second make the names of one slot sort by time.
    std::snprintf(name, sizeof name, "slot%d_%04d-%02d-%02d_%02d%02d%02d.png", row.slot, t.year,
                  t.month, t.day, t.hour, t.minute, t.second);
    return name;
}

bool writeSkyCharts(const std::vector<PlanRow>& rows, const tracker::SatelliteTable& table,
                    const tracker::Station& station,
                    const std::optional<tracker::RotorTravel>& travel, const std::string& dir,
                    const tracker::Diagnostics& warn) {
    std::error_code error;
    // A directory that already exists is no error here, and the error_code form reports a failure
    // instead of throwing.
    std::filesystem::create_directories(dir, error);
    if (error) {
        warn("zelplan: das Verzeichnis " + platform::printable(dir) +
             " kann nicht angelegt werden: " + platform::printable(error.message()));
        return false;
    }
    bool allWritten = true;
    for (const PlanRow& row : rows) {
        if (row.kind != RowKind::Pass)
            continue;
        const std::string path = (std::filesystem::path(dir) / skyChartFileName(row)).string();
        // The slot number itself is the index into table.slots, with no shift by one.
        const SkyChartResult result = writeSkyChart(
            chartOf(row, table.slots[static_cast<std::size_t>(row.slot)], station, travel), path);
        if (!result.written) {
            warn("zelplan: " + platform::printable(path) + ": " + result.reason);
            allWritten = false;
        }
    }
    return allWritten;
}

}  // namespace planner
