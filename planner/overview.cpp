/*
 * Draws a plan as one PNG timeline: a line for each chosen slot, coloured bars for its passes,
 * time running from left to right. overviewOf reduces the plan rows to bars cut to the window,
 * with their shadow runs, and needs no cairo; writeOverview then draws that Overview and hands the
 * finished bytes to writeWholeFile. Ticks, bars, shadows and TCA marks take their x from
 * overviewX, which keeps them aligned. Text is measured and drawn with the font last set in the
 * cairo context, so the order of setFont, textWidth and drawText matters.
 */
#include "planner/overview.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "planner/drawing.hpp"
#include "planner/forms.hpp"
#include "planner/outputfile.hpp"
#include "planner/skychart.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/report.hpp"

namespace planner {

using namespace platform::literals;

namespace {

// The rest of the palette (page and bars in the header).
constexpr std::uint32_t gridRgb = 0x2A3954;
constexpr std::uint32_t midnightRgb = 0x6F84AA;
constexpr std::uint32_t textRgb = 0xE3E9F4;
constexpr std::uint32_t mutedRgb = 0x8D9BB5;
constexpr std::uint32_t tcaRgb = 0xFFFFFF;

// Room for the legend below the rows.
constexpr double legendHeightPx = 80;
// The narrowest bar, and the narrowest that the TCA line crosses.
constexpr double minBarWidthPx = 3;
constexpr double minBarWithLinePx = 8;
// The shortest distance between two labels of the time axis.
constexpr double tickSpacingPx = 45;

// Takes the advance, not the inked width, so that spaces at the end count too.
double textWidth(cairo_t* cr, const std::string& utf8) {
    cairo_text_extents_t ext;
    cairo().text_extents(cr, utf8.c_str(), &ext);
    return ext.x_advance;
}

// y is the baseline of the text, not its top; font and colour are the caller's to set.
void drawText(cairo_t* cr, const std::string& utf8, double x, double y) {
    cairo().move_to(cr, x, y);
    cairo().show_text(cr, utf8.c_str());
}

// Given the number of rows instead of an index, it yields the bottom edge of the last row; image
// height, axis and legend use it that way.
double rowTop(std::size_t index) {
    return overviewRowsTopPx + static_cast<double>(index) * overviewRowHeightPx;
}

// An overview without rows still gets the height of one, the same minimum that axis and legend
// count with.
int imageHeightPx(const Overview& overview) {
    const std::size_t rows = std::max<std::size_t>(1, overview.rows.size());
    return static_cast<int>(std::ceil(rowTop(rows) + legendHeightPx));
}

// Hours between two ticks of the time axis: the first step that leaves
// room for a label.
tracker::UtcSecond tickHours(const Overview& overview) {
    // At 20 pixels an hour, for example, steps of 1 and 2 hours give 20 and 40 pixels, less than
    // tickSpacingPx; 3 hours give 60 and are taken.
    const double pxPerHour = overviewPlotWidthPx * static_cast<double>(secondsPerHour) /
                             static_cast<double>(overview.windowSeconds);
    for (tracker::UtcSecond hours : {1, 2, 3, 6, 12, 24, 48, 96, 168})
        if (static_cast<double>(hours) * pxPerHour >= tickSpacingPx)
            return hours;
    // Two weeks, taken without a test when even one week is too narrow; still whole days, so the
    // ticks fall on midnights.
    return 336;
}

// The date of a midnight, "22.01.".
std::string dayText(tracker::UtcSecond second) {
    return dateText(second, false) + ".";
}

void drawAxis(cairo_t* cr, const Overview& overview, double bottomPx) {
    const tracker::UtcSecond end = overview.startSecond + overview.windowSeconds;
    // The first tick is the start rounded up to a multiple of this step. With a step of 3600, a
    // start of 4000 gives (4000 + 3599) / 3600 = 2, so 7200; a start of 3600 stays where it is.
    const tracker::UtcSecond step = tickHours(overview) * secondsPerHour;
    const double hoursY = overviewRowsTopPx - 10;
    const double datesY = overviewRowsTopPx - 30;
    // Ticks on whole multiples of the step (whole days from a step of a day),
    // midnights drawn brighter with their date.
    tracker::UtcSecond first = (overview.startSecond + step - 1) / step * step;
    // Far to the left of the image, so that the first date finds room.
    double lastDateRight = -1e9;
    setFont(cr, 13, true);
    setColour(cr, textRgb);
    const std::string startDate = platform::cp437ToUtf8(dateText(overview.startSecond));
    drawText(cr, startDate, overviewPlotLeftPx, datesY - 20);
    // The window's end is included, so a tick may stand on the plot's right edge.
    for (tracker::UtcSecond t = first; t <= end; t += step) {
        // With its centre half a pixel off the whole number, a line one pixel wide fills one
        // column instead of blurring over two.
        const double x = std::round(overviewX(overview, t)) + 0.5;
        const bool midnight = t % secondsPerDay == 0;
        setColour(cr, midnight ? midnightRgb : gridRgb);
        cairo().set_line_width(cr, 1);
        cairo().move_to(cr, x, overviewRowsTopPx - 4);
        cairo().line_to(cr, x, bottomPx);
        cairo().stroke(cr);
        setFont(cr, 12);
        setColour(cr, mutedRgb);
        // From a step of a day on, the ticks fall on midnights and the hour would read 00 each
        // time.
        if (step < secondsPerDay) {
            const std::string hour = clockText(t, false).substr(0, 2);
            drawText(cr, hour, x - textWidth(cr, hour) / 2, hoursY);
        }
        // A midnight's date, not the start's again, inside the image.
        if (midnight && t != overview.startSecond) {
            const std::string date = dayText(t);
            setFont(cr, 12, true);
            setColour(cr, textRgb);
            const double width = textWidth(cr, date);
            // Shifted left where needed, to end 4 pixels before the image's edge.
            const double left = std::min(x - width / 2, overviewWidthPx - 4 - width);
            // A date that would come within 6 pixels of the last one drawn is left out; its tick
            // line stays.
            if (left > lastDateRight + 6) {
                drawText(cr, date, left, datesY);
                lastDateRight = left + width;
            }
        }
    }
}

// `lastLabelRight` carries the right end of the last label drawn from bar to bar, so the test for
// room suits bars that come from left to right. The TCA may lie outside a bar cut at the window's
// edge; its mark then sits on the nearer end.
void drawBar(cairo_t* cr, const Overview& overview, const OverviewBar& bar, double top,
             double& lastLabelRight) {
    double left = overviewX(overview, bar.fromSecond);
    // A bar that is too narrow grows to the right, so its start stays true.
    double right = std::max(overviewX(overview, bar.toSecond), left + minBarWidthPx);
    const double barTop = top + overviewBarTopPx;
    const double barHeight = overviewBarBottomPx - overviewBarTopPx;
    setColour(cr, overviewBarRgb(bar.highestDeg));
    cairo().rectangle(cr, left, barTop, right - left, barHeight);
    cairo().fill(cr);
    // The seconds in the Earth's shadow: the lower third, darkened.
    setColour(cr, overviewShadowRgb);
    // Each run is cut to the drawn bar; the rectangles gather in one path, which a single fill
    // paints.
    for (const auto& [from, to] : bar.shadowRuns) {
        const double x0 = std::max(left, overviewX(overview, from));
        const double x1 = std::min(right, overviewX(overview, to));
        if (x1 > x0)
            cairo().rectangle(cr, x0, barTop + barHeight * 2 / 3, x1 - x0, barHeight / 3);
    }
    cairo().fill(cr);
    // The TCA: a white line across the bar, in the middle of its second.
    const double tcaX = std::clamp(
        (overviewX(overview, bar.tcaSecond) + overviewX(overview, bar.tcaSecond + 1)) / 2, left,
        right);
    // Ticks above and below the bar; across it too where the bar is wide
    // enough to keep its colour beside the line.
    setColour(cr, tcaRgb);
    cairo().set_line_width(cr, 1.5);
    cairo().move_to(cr, tcaX, barTop - 4);
    cairo().line_to(cr, tcaX, barTop);
    cairo().move_to(cr, tcaX, barTop + barHeight);
    cairo().line_to(cr, tcaX, barTop + barHeight + 4);
    if (right - left >= minBarWithLinePx) {
        cairo().move_to(cr, tcaX, barTop);
        cairo().line_to(cr, tcaX, barTop + barHeight);
    }
    cairo().stroke(cr);
    // The highest elevation above the TCA, where there is room for it.
    setFont(cr, 11);
    // The label is rounded, the colour is not: 59.6 reads as 60 degrees but keeps the colour for
    // 30 to 60.
    std::string label =
        std::to_string(static_cast<long long>(std::lround(bar.highestDeg))) + "\u00b0";
    if (bar.alwaysUp)
        label = "immer sichtbar, am h\u00f6chsten " + label;
    const double width = textWidth(cr, label);
    // Kept inside the plot, its right end included.
    const double labelLeft =
        std::max(overviewPlotLeftPx,
                 std::min(tcaX - width / 2, overviewPlotLeftPx + overviewPlotWidthPx - width));
    // A label too close to the one before is dropped, and `lastLabelRight` then stays as it was,
    // so the dropped label takes no room from the next.
    if (labelLeft > lastLabelRight + 3) {
        setColour(cr, textRgb);
        drawText(cr, label, labelLeft, barTop - 5);
        lastLabelRight = labelLeft + width;
    }
}

void drawRow(cairo_t* cr, const Overview& overview, const OverviewRow& row, std::size_t index) {
    const double top = rowTop(index);
    setColour(cr, gridRgb);
    cairo().set_line_width(cr, 1);
    cairo().move_to(cr, 10, std::round(top + overviewRowHeightPx) - 0.5);
    cairo().line_to(cr, overviewWidthPx - 10, std::round(top + overviewRowHeightPx) - 0.5);
    cairo().stroke(cr);
    // The name, cut to the room before the plot.
    setFont(cr, 16, true);
    setColour(cr, textRgb);
    // Cut while still CP437, one byte a character; taking bytes off the UTF-8 text could split a
    // character such as "ü".
    std::string label = row.label;
    while (!label.empty() && textWidth(cr, platform::cp437ToUtf8(label)) > overviewPlotLeftPx - 24)
        label.pop_back();
    drawText(cr, platform::cp437ToUtf8(label), 14, top + overviewBarBottomPx - 8);
    // A row marked so shows the sentence and returns before its bars are looked at.
    if (row.neverRises) {
        setFont(cr, 13);
        setColour(cr, mutedRgb);
        drawText(cr,
                 platform::cp437ToUtf8(std::string("kein Durchgang über "_cp437) +
                                       elevationText(overview.minElevationDeg) + " Grad Elevation"),
                 overviewPlotLeftPx + 8, top + overviewBarBottomPx - 8);
        return;
    }
    // Starts anew for each row, since labels are compared within one row.
    double lastLabelRight = -1e9;
    for (const OverviewBar& bar : row.bars) drawBar(cr, overview, bar, top, lastLabelRight);
}

void drawLegend(cairo_t* cr, const Overview& overview) {
    // The baseline lies 40 pixels below the last row, half of legendHeightPx.
    const double y = rowTop(std::max<std::size_t>(1, overview.rows.size())) + 40;
    struct Entry {
        std::uint32_t rgb;
        const char* text;
    };
    // The limits repeat those of overviewBarRgb; a change there has to be made here too.
    const Entry entries[] = {
        {overviewLowRgb, "unter 10\u00b0"},
        {overviewFairRgb, "10\u00b0 bis 30\u00b0"},
        {overviewGoodRgb, "30\u00b0 bis 60\u00b0"},
        {overviewOverheadRgb, "ab 60\u00b0"},
    };
    double x = overviewPlotLeftPx;
    setFont(cr, 14);
    setColour(cr, mutedRgb);
    const std::string heading = "H\u00f6chste Elevation:";
    drawText(cr, heading, 14, y);
    for (const Entry& entry : entries) {
        setColour(cr, entry.rgb);
        cairo().rectangle(cr, x, y - 13, 28, 16);
        cairo().fill(cr);
        setColour(cr, textRgb);
        drawText(cr, entry.text, x + 36, y);
        // Box and gap take 36 pixels, then comes the text, then 28 before the next box, so a
        // longer text pushes the rest along.
        x += 36 + textWidth(cr, entry.text) + 28;
    }
    // The TCA mark and the shadow, on a bar of their own.
    setColour(cr, overviewGoodRgb);
    cairo().rectangle(cr, x, y - 13, 28, 16);
    cairo().fill(cr);
    setColour(cr, tcaRgb);
    cairo().set_line_width(cr, 1.5);
    cairo().move_to(cr, x + 14, y - 17);
    cairo().line_to(cr, x + 14, y + 7);
    cairo().stroke(cr);
    setColour(cr, textRgb);
    drawText(cr, "H\u00f6chststand", x + 36, y);
    x += 36 + textWidth(cr, "H\u00f6chststand") + 28;
    setColour(cr, overviewGoodRgb);
    cairo().rectangle(cr, x, y - 13, 28, 16);
    cairo().fill(cr);
    setColour(cr, overviewShadowRgb);
    // The lower third, as in drawBar: the box runs 16 pixels down from y - 13, so the shadow
    // begins about 10.7 pixels below its top and is about 5.3 high.
    cairo().rectangle(cr, x, y - 13 + 16.0 * 2 / 3, 28, 16.0 / 3);
    cairo().fill(cr);
    setColour(cr, textRgb);
    drawText(cr, "im Erdschatten", x + 36, y);
    setColour(cr, mutedRgb);
    drawText(cr, "Zeiten in UTC", overviewWidthPx - 20 - textWidth(cr, "Zeiten in UTC"), y);
}

void drawTitle(cairo_t* cr, const Overview& overview) {
    const tracker::UtcTime from = utcTimeOf(overview.startSecond);
    char when[64];
    std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d UTC", from.day, from.month,
                  from.year, from.hour, from.minute);
    setFont(cr, 22, true);
    setColour(cr, textRgb);
    drawText(cr,
             std::string("Durchg\u00e4nge ab ") + when + "  \u00b7  " +
                 std::to_string(overview.windowSeconds / secondsPerHour) + " Stunden  \u00b7  ab " +
                 platform::cp437ToUtf8(elevationText(overview.minElevationDeg)) +
                 "\u00b0 Elevation",
             14, 36);
}

// cairo calls this for each piece of the PNG as it is encoded; `closure` is the string handed to
// surface_write_to_png_stream, and the pieces are joined in the order they come.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool eclipsedAt(const tracker::ElementSet& set, const tracker::Station& station,
                tracker::UtcSecond second) {
    const tracker::UtcMoment moment = utcMomentOf(second);
    // The sunlight is worked out from the observation at the same moment, so the position has to
    // come first.
    const tracker::Observation obs = tracker::computePosition(set, station, moment.dayNumber);
    return tracker::computeSunlight(set, station, moment, obs).eclipsed;
}

// The runs of the bar's seconds in the shadow, looked at every `step` seconds.
std::vector<std::pair<tracker::UtcSecond, tracker::UtcSecond>> shadowRunsOf(
    const tracker::ElementSet& set, const tracker::Station& station, tracker::UtcSecond from,
    tracker::UtcSecond to, tracker::UtcSecond step) {
    std::vector<std::pair<tracker::UtcSecond, tracker::UtcSecond>> runs;
    // Each sample speaks for the seconds up to the next one. From 0 to 10 with a step of 4, shadow
    // at 4 and 8 gives the run 4 to 8, then stretched to 10, where `to` cuts it. `step` must be at
    // least 1, or the loop would not end.
    for (tracker::UtcSecond t = from; t < to; t += step) {
        if (!eclipsedAt(set, station, t))
            continue;
        const tracker::UtcSecond until = std::min(to, t + step);
        // Samples that touch join into one run; a sunlit sample between them makes the next one
        // start a new run.
        if (!runs.empty() && runs.back().second == t)
            runs.back().second = until;
        else
            runs.emplace_back(t, until);
    }
    return runs;
}

}  // namespace

// A limit belongs to the class above it: exactly 10 degrees already takes overviewFairRgb.
std::uint32_t overviewBarRgb(long double degrees) {
    if (degrees < 10)
        return overviewLowRgb;
    if (degrees < 30)
        return overviewFairRgb;
    if (degrees < 60)
        return overviewGoodRgb;
    return overviewOverheadRgb;
}

// Linear: startSecond falls on the plot's left edge, startSecond + windowSeconds on its right.
// Nothing is clipped here, so a second outside the window lands outside the plot. windowSeconds
// must not be 0.
double overviewX(const Overview& overview, tracker::UtcSecond second) {
    return overviewPlotLeftPx + overviewPlotWidthPx *
                                    static_cast<double>(second - overview.startSecond) /
                                    static_cast<double>(overview.windowSeconds);
}

// The rows follow the order of `slots`, not that of the plan rows, and a plan row whose slot is
// not among them does not appear. Each slot indexes table.slots directly, so it must be a valid
// index.
Overview overviewOf(const std::vector<PlanRow>& rows, const std::vector<int>& slots,
                    const tracker::SatelliteTable& table, const tracker::Station& station,
                    const PlanSpan& span) {
    Overview overview;
    overview.startSecond = span.startSecond;
    overview.windowSeconds = span.windowSeconds;
    overview.minElevationDeg = span.minElevationDeg;
    // The first second after the window; the bars are half-open too, with toSecond no longer part
    // of them.
    const tracker::UtcSecond end = span.startSecond + span.windowSeconds;
    // The shadow is looked at once a pixel column.
    const tracker::UtcSecond step = std::max<tracker::UtcSecond>(
        1, static_cast<tracker::UtcSecond>(static_cast<double>(span.windowSeconds) /
                                           overviewPlotWidthPx));
    for (int slot : slots) {
        const tracker::ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
        OverviewRow row;
        row.label = std::to_string(slot) + "  " + platform::printable(shortName(set.name));
        bool listed = false;
        for (const PlanRow& planRow : rows) {
            if (planRow.slot != slot)
                continue;
            listed = true;
            if (planRow.kind == RowKind::NeverRises) {
                row.neverRises = true;
                continue;
            }
            const tracker::Pass& pass = planRow.pass;
            OverviewBar bar;
            bar.tcaSecond = pass.tca.second;
            bar.highestDeg = pass.tca.elevationDeg;
            // The bar fills the whole window; alwaysUp makes drawBar put the words before its
            // elevation.
            if (planRow.kind == RowKind::NeverSets) {
                bar.fromSecond = span.startSecond;
                bar.toSecond = end;
                bar.alwaysUp = true;
            } else {
                // Where AOS or LOS is unset, the first or last second of the pass stands in. The
                // LOS second still belongs to the bar, hence the + 1: a LOS at second 700 ends it
                // at 701.
                const tracker::UtcSecond aos = pass.aos ? pass.aos->second : pass.firstSecond;
                const tracker::UtcSecond afterLos =
                    (pass.los ? pass.los->second : pass.lastSecond) + 1;
                // A pass that reaches over an edge of the window is cut there; tcaSecond stays
                // uncut.
                bar.fromSecond = std::max(aos, span.startSecond);
                bar.toSecond = std::min(afterLos, end);
            }
            // Comes after the cut, so that no positions are computed for seconds outside the
            // window.
            bar.shadowRuns = shadowRunsOf(set, station, bar.fromSecond, bar.toSecond, step);
            row.bars.push_back(std::move(bar));
        }
        // A slot without a single plan row is shown like one that never rises.
        if (!listed)
            row.neverRises = true;
        overview.rows.push_back(std::move(row));
    }
    return overview;
}

std::optional<std::string> writeOverview(const Overview& overview, const std::string& path) {
    // Comes first because overviewX and tickHours divide by windowSeconds.
    if (overview.windowSeconds <= 0)
        return std::string("die Zeitspanne ist leer");
    // Must precede the first use of cairo(), which ends the process when its libraries did not
    // load.
    if (std::optional<std::string> why = cairoMissing())
        return why;
    releaseChartFontsAtExit();
    const int height = imageHeightPx(overview);
    // Declared before the context and therefore destroyed after it.
    std::unique_ptr<cairo_surface_t, decltype(CairoCalls::surface_destroy)> surface(
        cairo().image_surface_create(CAIRO_FORMAT_RGB24, overviewWidthPx, height),
        cairo().surface_destroy);
    std::unique_ptr<cairo_t, decltype(CairoCalls::destroy)> context(cairo().create(surface.get()),
                                                                    cairo().destroy);
    cairo_t* cr = context.get();
    setColour(cr, overviewPageRgb);
    cairo().paint(cr);
    drawTitle(cr, overview);
    // The axis goes before the rows, so that bars and labels lie over its lines.
    drawAxis(cr, overview, rowTop(std::max<std::size_t>(1, overview.rows.size())));
    for (std::size_t i = 0; i < overview.rows.size(); ++i)
        drawRow(cr, overview, overview.rows[i], i);
    drawLegend(cr, overview);
    // Completes pending drawing before the pixels are read.
    cairo().surface_flush(surface.get());
    std::string png;
    // A cairo context keeps its first error and ignores the drawing that follows, so one look here
    // covers the steps above, a failed surface included.
    cairo_status_t status = cairo().status(cr);
    // The PNG is gathered in memory first; writeWholeFile, and with it an older file at `path`, is
    // reached only when the encoding succeeded.
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo().surface_write_to_png_stream(surface.get(), appendBytes, &png);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::string("cairo meldet \"") + cairo().status_to_string(status) + "\"";
    return writeWholeFile(path, png);
}

}  // namespace planner
