// The sky charts of a plan: one PNG a pass (planner/skychart.hpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "planner/plan.hpp"
#include "platform/console.hpp"
#include "tracker/model/diagnostics.hpp"
#include "tracker/plans/rotorplan.hpp"

namespace planner {

// The chart's file name for a pass: its slot and its AOS, e.g.
// "slot1_2026-12-25_180312.png"; for a pass whose AOS lies beyond the
// followed span its TCA, "slot4_2026-12-25_231025_hoechst.png".
std::string skyChartFileName(const PlanRow& row);

// Writes the chart of every pass row into `dir` (made when missing), with
// the stops of `travel` as lines where there is one; a symbolic link at a
// chart's name in `dir` is replaced, never followed. Returns false when any
// chart could not be written; `warn` hears which and why, one line each,
// the path as the terminal (`terminal`) gave it.
bool writeSkyCharts(const std::vector<PlanRow>& rows, const tracker::SatelliteTable& table,
                    const tracker::Station& station,
                    const std::optional<tracker::RotorTravel>& travel, const std::string& dir,
                    const tracker::Diagnostics& warn,
                    platform::ConsoleEncoding terminal = platform::ConsoleEncoding::Cp437);

}  // namespace planner
