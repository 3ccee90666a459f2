// The overview of a plan: every listed pass of the window in one PNG, drawn
// with cairo, one row a slot, time across.
//
// Scale: a moment t (whole UTC seconds) lies at
//     x = overviewPlotLeftPx + overviewPlotWidthPx * (t - start) / windowSeconds
// pixels from the left edge, start and windowSeconds those of the plan, so
// the window's start is at x = 200 and its end at x = 1580 whatever its
// length. A pass's bar covers its seconds, from x(AOS) to x(LOS + 1), cut at
// the window's ends, and is three pixels wide at least. Row k (from 0, in the
// order the slots were planned) spans y = overviewRowsTopPx + k *
// overviewRowHeightPx downwards; its bars lie between overviewBarTopPx and
// overviewBarBottomPx below the row's top. A bar's colour shows the pass's
// highest elevation; the TCA is a white tick above and below it (and a line
// across a bar of 8 pixels or more); the seconds in the
// Earth's shadow darken the bar's lower third.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planner/plan.hpp"
#include "tracker/model/types.hpp"

namespace planner {

inline constexpr int overviewWidthPx = 1600;
inline constexpr double overviewPlotLeftPx = 200;
inline constexpr double overviewPlotWidthPx = 1380;
inline constexpr double overviewRowsTopPx = 120;
inline constexpr double overviewRowHeightPx = 52;
inline constexpr double overviewBarTopPx = 18;
inline constexpr double overviewBarBottomPx = 46;

// Colours as 0xRRGGBB: the page, and a bar by its highest elevation.
inline constexpr std::uint32_t overviewPageRgb = 0x0E1522;
inline constexpr std::uint32_t overviewLowRgb = 0x4C78A8;       // below 10 degrees
inline constexpr std::uint32_t overviewFairRgb = 0x2CB5A0;      // 10 up to 30 degrees
inline constexpr std::uint32_t overviewGoodRgb = 0xF2C14E;      // 30 up to 60 degrees
inline constexpr std::uint32_t overviewOverheadRgb = 0xF2663A;  // 60 degrees and more
// The lower third of a bar over the seconds in the Earth's shadow.
inline constexpr std::uint32_t overviewShadowRgb = 0x6A5A9A;

// The colour of a bar whose highest elevation is `degrees`.
std::uint32_t overviewBarRgb(long double degrees);

// One pass as a bar: its seconds [fromSecond, toSecond), the TCA and the
// highest elevation, the runs of seconds in the Earth's shadow.
struct OverviewBar {
    tracker::UtcSecond fromSecond = 0;
    tracker::UtcSecond toSecond = 0;  // one past the last second
    tracker::UtcSecond tcaSecond = 0;
    long double highestDeg = 0;
    bool alwaysUp = false;  // a satellite that never sets: the bar spans the window
    std::vector<std::pair<tracker::UtcSecond, tracker::UtcSecond>> shadowRuns;  // [from, to)
};

struct OverviewRow {
    std::string label;  // CP437: slot and short name
    std::vector<OverviewBar> bars;
    bool neverRises = false;
};

struct Overview {
    tracker::UtcSecond startSecond = 0;
    tracker::UtcSecond windowSeconds = 24 * secondsPerHour;  // > 0
    long double minElevationDeg = 0;
    std::vector<OverviewRow> rows;
};

// The x of a moment on the overview's scale (see above).
double overviewX(const Overview& overview, tracker::UtcSecond second);

// The overview of `rows` (a plan as buildPlan gives it for `slots`, the
// station and the table): one row a slot in the order of `slots`, the
// shadow found once per pixel column of each bar.
Overview overviewOf(const std::vector<PlanRow>& rows, const std::vector<int>& slots,
                    const tracker::SatelliteTable& table, const tracker::Station& station,
                    const PlanSpan& span);

// Draws the overview and writes it as a PNG to `path` through a temporary
// file beside it and a rename. The picture is a new output, as the sky
// charts are: a symbolic link at `path` is replaced by it, never followed,
// so that a link planted in a shared directory leads no write elsewhere.
// Empty when written; otherwise why not, one German phrase (CP437) without
// the path.
std::optional<std::string> writeOverview(const Overview& overview, const std::string& path);

}  // namespace planner
