#include "planner/skychart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "astro/astro.hpp"
#include "common/numbers.hpp"
#include "planner/drawing.hpp"
#include "planner/fields.hpp"
#include "planner/outputfile.hpp"
#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

namespace {

// rad; cairo draws in double, so the kit's pi rounded to double
constexpr double pi = static_cast<double>(astro::pi);

// The rest of the palette (see the header for page, sky and track).
constexpr std::uint32_t gridRgb = 0x34476A;
constexpr std::uint32_t horizonRgb = 0x6F84AA;
constexpr std::uint32_t textRgb = 0xE3E9F4;
constexpr std::uint32_t mutedRgb = 0x8D9BB5;
// The three mark colours also outline the time labels and return in the legend, which is what
// links a time on the chart to its line below.
constexpr std::uint32_t aosRgb = 0x3DD68C;
constexpr std::uint32_t tcaRgb = 0xFFFFFF;
constexpr std::uint32_t losRgb = 0xFF6B6B;
constexpr std::uint32_t stopRgb = 0xC77DFF;

// The layout in pixels (the chart's size, centre and horizon in the header).
// Labels stay between the title and the legend.
constexpr double chartTopPx = 96;
constexpr double chartBottomPx = 846;
// Font sizes.
constexpr double titleFontPx = 30;
constexpr double textFontPx = 17;     // the line under the title, the legend
constexpr double compassFontPx = 22;  // N, O, S, W
constexpr double degreeFontPx = 13;   // azimuths and elevations of the grid
constexpr double labelFontPx = 15;    // the marks' times
// Line widths.
constexpr double gridLinePx = 1;
constexpr double ringLinePx = 1.5;  // the elevation rings, the zenith cross and the ticks
constexpr double horizonLinePx = 2.5;
constexpr double stopLinePx = 2.5;
constexpr double stopDashPx[] = {10, 7};  // on, off
constexpr double markEdgePx = 2.5;
constexpr double labelEdgePx = 1.5;
constexpr double trackEdgePx = 2;  // the track's dark edge on each side
// The grid: the zenith cross's half length; the ticks outside the horizon,
// `tickGapPx` beyond it, long every 30 degrees; the compass letters and the
// degrees further out; the rings' elevations beside the north radial.
constexpr double zenithCrossPx = 6;
constexpr double tickGapPx = 2;
constexpr double longTickPx = 10;
constexpr double shortTickPx = 5;
constexpr double compassLetterOutPx = 30;
constexpr double compassDegreesOutPx = 28;
constexpr double ringLabelRightPx = 6;
constexpr double ringLabelUpPx = 5;
// The marks and the track's arrowheads.
constexpr double markRadiusPx = 8;
constexpr double arrowSizePx = 11;
// A label: its box around the text, the distance from its mark, how far each
// step moves it on, the room kept to the image's sides and between two
// labels; two equal labels nearer than `sameLabelPx` are one.
constexpr double labelPadXPx = 7;
constexpr double labelPadYPx = 5;
constexpr double labelTextHeightPx = 18;
constexpr double labelCornerPx = 6;
constexpr double labelGapPx = 16;
constexpr double labelStepGapPx = 6;
constexpr double labelSideRoomPx = 4;
constexpr double labelApartPx = 4;
constexpr double sameLabelPx = 12;
// The title's left edge and its two baselines.
constexpr double titleLeftPx = 40;
constexpr double titleBaselinePx = 54;
constexpr double subtitleBaselinePx = 84;
// The legend: the first line's baseline and the step to the next, where its
// mark and its text stand, the stop line's sample, all raised to the text's middle.
constexpr double legendBaselinePx = 872;
constexpr double legendLineStepPx = 30;
constexpr double legendMarkXPx = 52;
constexpr double legendTextXPx = 72;
constexpr double legendStopFromXPx = 40;
constexpr double legendStopToXPx = 64;
constexpr double legendMiddleUpPx = 6;

double radiansOf(double deg) {
    return deg * pi / 180;
}

enum class Anchor { Left, Centre, Right };

// Text whose baseline's left, middle or right end lies at (x, y).
void drawText(cairo_t* cr, const std::string& utf8, double x, double y, Anchor anchor) {
    cairo_text_extents_t ext;
    cairo().text_extents(cr, utf8.c_str(), &ext);
    double left = anchor == Anchor::Left     ? x
                  : anchor == Anchor::Centre ? x - ext.x_advance / 2
                                             : x - ext.x_advance;
    cairo().move_to(cr, left, y);
    cairo().show_text(cr, utf8.c_str());
}

// Text centred on (x, y) both ways.
void drawCentred(cairo_t* cr, const std::string& utf8, double x, double y) {
    cairo_text_extents_t ext;
    cairo().text_extents(cr, utf8.c_str(), &ext);
    cairo().move_to(cr, x - ext.x_bearing - ext.width / 2, y - ext.y_bearing - ext.height / 2);
    cairo().show_text(cr, utf8.c_str());
}

std::string wholeDegrees(long double deg) {
    return common::formatFixed(deg, 0) + "°";
}

// A compass azimuth to the whole degree, 360 shown as 0.
std::string compassDegrees(long double deg) {
    return wholeDegrees(shownAzimuthDeg(deg, 0));
}

SkyChartPoint pointOf(const tracker::TrackPoint& point) {
    return skyChartPoint(point.azimuthDeg, point.elevationDeg);
}

// A dashed line of the rotor's stop colour.
void drawStopLine(cairo_t* cr, SkyChartPoint from, SkyChartPoint to) {
    setColour(cr, stopRgb);
    cairo().set_line_width(cr, stopLinePx);
    cairo().set_dash(cr, stopDashPx, 2, 0);
    cairo().move_to(cr, from.xPx, from.yPx);
    cairo().line_to(cr, to.xPx, to.yPx);
    cairo().stroke(cr);
    cairo().set_dash(cr, nullptr, 0, 0);
}

void drawGrid(cairo_t* cr) {
    const double cx = skyChartCentreXPx, cy = skyChartCentreYPx, r = skyChartHorizonRadiusPx;
    setColour(cr, skyChartSkyRgb);
    cairo().arc(cr, cx, cy, r, 0, 2 * pi);
    cairo().fill(cr);

    // Radials every 30 degrees of azimuth, the rings at 30 and 60 degrees.
    setColour(cr, gridRgb);
    cairo().set_line_width(cr, gridLinePx);
    for (int az = 0; az < 360; az += 30) {
        SkyChartPoint p = skyChartPoint(az, 0);
        cairo().move_to(cr, cx, cy);
        cairo().line_to(cr, p.xPx, p.yPx);
    }
    cairo().stroke(cr);
    cairo().set_line_width(cr, ringLinePx);
    for (int el : {30, 60}) {
        cairo().new_sub_path(cr);
        cairo().arc(cr, cx, cy, r * (90 - el) / 90, 0, 2 * pi);
    }
    cairo().stroke(cr);
    // The zenith as a small cross.
    cairo().move_to(cr, cx - zenithCrossPx, cy);
    cairo().line_to(cr, cx + zenithCrossPx, cy);
    cairo().move_to(cr, cx, cy - zenithCrossPx);
    cairo().line_to(cr, cx, cy + zenithCrossPx);
    cairo().stroke(cr);

    setColour(cr, horizonRgb);
    cairo().set_line_width(cr, horizonLinePx);
    cairo().arc(cr, cx, cy, r, 0, 2 * pi);
    cairo().stroke(cr);

    // Azimuth ticks outside the horizon: every 10 degrees, longer every 30.
    cairo().set_line_width(cr, ringLinePx);
    for (int az = 0; az < 360; az += 10) {
        const double a = radiansOf(az);
        const double length = az % 30 == 0 ? longTickPx : shortTickPx;
        const double from = r + tickGapPx, to = r + tickGapPx + length;
        cairo().move_to(cr, cx + from * std::sin(a), cy - from * std::cos(a));
        cairo().line_to(cr, cx + to * std::sin(a), cy - to * std::cos(a));
    }
    cairo().stroke(cr);

    // N, O, S, W and the degrees between them.
    for (int az = 0; az < 360; az += 30) {
        const double a = radiansOf(az);
        if (az % 90 == 0) {
            static const char* const names[] = {"N", "O", "S", "W"};
            setColour(cr, textRgb);
            setFont(cr, compassFontPx, true);
            drawCentred(cr, names[az / 90], cx + (r + compassLetterOutPx) * std::sin(a),
                        cy - (r + compassLetterOutPx) * std::cos(a));
        } else {
            setColour(cr, mutedRgb);
            setFont(cr, degreeFontPx);
            drawCentred(cr, std::to_string(az) + "°", cx + (r + compassDegreesOutPx) * std::sin(a),
                        cy - (r + compassDegreesOutPx) * std::cos(a));
        }
    }

    // The rings' elevations, beside the north radial.
    setColour(cr, mutedRgb);
    setFont(cr, degreeFontPx);
    for (int el : {30, 60})
        drawText(cr, std::to_string(el) + "°", cx + ringLabelRightPx,
                 cy - r * (90 - el) / 90 - ringLabelUpPx, Anchor::Left);
}

void drawStops(cairo_t* cr, const std::vector<long double>& stops) {
    for (long double stop : stops)
        drawStopLine(cr, {skyChartCentreXPx, skyChartCentreYPx}, skyChartPoint(stop, 0));
}

// An upright rectangle in chart pixels, given by its top left corner with y growing downwards.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
    // Boxes closer than `margin` count as overlapping. With margin 4, a box from 0 to 50 and one
    // in the same rows that starts at 53 collide, as 53 < 54; one that starts at 54 is free.
    bool overlaps(const Box& o, double margin) const {
        return left < o.left + o.width + margin && o.left < left + width + margin &&
               top < o.top + o.height + margin && o.top < top + height + margin;
    }
};

// A unit vector; `fallback` for one too short to have a direction.
SkyChartPoint unitOr(double dx, double dy, SkyChartPoint fallback) {
    // A mark at the zenith lies on the centre and gives a vector of length 0; the limit keeps the
    // division below from producing NaN, which would spread into the label's position.
    double length = std::hypot(dx, dy);
    if (length < 1e-6)
        return fallback;
    return {dx / length, dy / length};
}

// A round label box with `utf8` in it, put beside the mark at `at`, towards
// `direction` (a unit vector), and moved on along it past the boxes placed
// before, so that no two labels cover each other.
void drawLabel(cairo_t* cr, const std::string& utf8, SkyChartPoint at, SkyChartPoint direction,
               std::uint32_t rgb, std::vector<Box>& placed) {
    setFont(cr, labelFontPx, true);
    cairo_text_extents_t ext;
    cairo().text_extents(cr, utf8.c_str(), &ext);
    const double w = ext.x_advance + 2 * labelPadXPx, h = labelTextHeightPx + 2 * labelPadYPx;
    // Beyond the mark in the direction asked, further out, then turned
    // round the mark step by step: the first place free of other labels.
    Box box;
    bool found = false;
    for (double turnDeg : {0, 45, -45, 90, -90, 135, -135, 180}) {
        const double cosTurn = std::cos(radiansOf(turnDeg)), sinTurn = std::sin(radiansOf(turnDeg));
        const SkyChartPoint d{direction.xPx * cosTurn - direction.yPx * sinTurn,
                              direction.xPx * sinTurn + direction.yPx * cosTurn};
        for (int step = 0; step < 3 && !found; ++step) {
            // The box's centre: `away` beyond the mark, then half the box
            // further in the direction, so that its near edge keeps the distance.
            const double away = labelGapPx + step * (h + labelStepGapPx);
            double bx = at.xPx + d.xPx * (away + w / 2);
            double by = at.yPx + d.yPx * (away + h / 2);
            bx = std::clamp(bx, w / 2 + labelSideRoomPx, skyChartWidthPx - w / 2 - labelSideRoomPx);
            by = std::clamp(by, chartTopPx + h / 2, chartBottomPx - h / 2);
            Box candidate{bx - w / 2, by - h / 2, w, h};
            if (step == 0 && turnDeg == 0)
                box = candidate;  // where it goes when no place is free
            found = std::none_of(placed.begin(), placed.end(), [&candidate](const Box& other) {
                return candidate.overlaps(other, labelApartPx);
            });
            if (found)
                box = candidate;
        }
        if (found)
            break;
    }
    placed.push_back(box);
    const double radius = labelCornerPx;
    cairo().new_path(cr);
    cairo().arc(cr, box.left + w - radius, box.top + radius, radius, -pi / 2, 0);
    cairo().arc(cr, box.left + w - radius, box.top + h - radius, radius, 0, pi / 2);
    cairo().arc(cr, box.left + radius, box.top + h - radius, radius, pi / 2, pi);
    cairo().arc(cr, box.left + radius, box.top + radius, radius, pi, 3 * pi / 2);
    cairo().close_path(cr);
    setColour(cr, skyChartPageRgb, 0.88);
    cairo().fill_preserve(cr);
    setColour(cr, rgb);
    cairo().set_line_width(cr, labelEdgePx);
    cairo().stroke(cr);
    setColour(cr, textRgb);
    drawCentred(cr, utf8, box.left + w / 2, box.top + h / 2);
}

void drawMark(cairo_t* cr, const SkyChartPoint& p, std::uint32_t rgb) {
    cairo().new_path(cr);  // no line from where the last text ended
    cairo().arc(cr, p.xPx, p.yPx, markRadiusPx, 0, 2 * pi);
    setColour(cr, rgb);
    cairo().fill_preserve(cr);
    setColour(cr, skyChartPageRgb);
    cairo().set_line_width(cr, markEdgePx);
    cairo().stroke(cr);
}

// A small arrowhead on the track at `index`, pointing the way the satellite goes.
void drawArrow(cairo_t* cr, const std::vector<tracker::TrackPoint>& track, std::size_t index) {
    if (index == 0 || index + 1 >= track.size())
        return;
    SkyChartPoint a = pointOf(track[index - 1]);
    SkyChartPoint b = pointOf(track[index + 1]);
    SkyChartPoint m = pointOf(track[index]);
    double dx = b.xPx - a.xPx, dy = b.yPx - a.yPx;
    double length = std::hypot(dx, dy);
    if (length < 1e-9)
        return;
    dx /= length;
    dy /= length;
    const double size = arrowSizePx;
    cairo().move_to(cr, m.xPx + dx * size, m.yPx + dy * size);
    cairo().line_to(cr, m.xPx - dx * size * 0.6 - dy * size * 0.75,
                    m.yPx - dy * size * 0.6 + dx * size * 0.75);
    cairo().line_to(cr, m.xPx - dx * size * 0.6 + dy * size * 0.75,
                    m.yPx - dy * size * 0.6 - dx * size * 0.75);
    cairo().close_path(cr);
    setColour(cr, skyChartTrackRgb);
    cairo().fill(cr);
}

void drawTrack(cairo_t* cr, const SkyChartPass& pass) {
    cairo().set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo().set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t i = 0; i < pass.track.size(); ++i) {
        SkyChartPoint p = pointOf(pass.track[i]);
        if (i == 0)
            cairo().move_to(cr, p.xPx, p.yPx);
        else
            cairo().line_to(cr, p.xPx, p.yPx);
    }
    if (pass.track.size() == 1) {
        SkyChartPoint p = pointOf(pass.track[0]);
        cairo().line_to(cr, p.xPx, p.yPx);  // a one-second pass: a dot
    }
    // A dark edge first, so that the track stands off the grid lines.
    setColour(cr, skyChartPageRgb, 0.9);
    cairo().set_line_width(cr, skyChartTrackWidthPx + 2 * trackEdgePx);
    cairo().stroke_preserve(cr);
    setColour(cr, skyChartTrackRgb);
    cairo().set_line_width(cr, skyChartTrackWidthPx);
    cairo().stroke(cr);
    drawArrow(cr, pass.track, (pass.aosIndex + pass.tcaIndex) / 2);
    drawArrow(cr, pass.track, (pass.tcaIndex + pass.losIndex) / 2);
}

// Which way the three marks' labels go from their marks (unit vectors).
struct LabelDirections {
    SkyChartPoint aos;
    SkyChartPoint tca;
    SkyChartPoint los;
};

// AOS and LOS labelled outwards from the centre; TCA beside the track, on
// the side away from the centre (the track runs across there). Up and to
// the right where a mark has no such direction (at the centre, or a track
// standing still).
LabelDirections labelDirections(const SkyChartPass& pass) {
    const SkyChartPoint upRight{std::sqrt(0.5), -std::sqrt(0.5)};
    auto outwards = [&upRight](SkyChartPoint p) {
        return unitOr(p.xPx - skyChartCentreXPx, p.yPx - skyChartCentreYPx, upRight);
    };
    const std::size_t n = pass.track.size();
    const std::size_t before = pass.tcaIndex > 0 ? pass.tcaIndex - 1 : pass.tcaIndex;
    const std::size_t after = pass.tcaIndex + 1 < n ? pass.tcaIndex + 1 : pass.tcaIndex;
    const SkyChartPoint b = pointOf(pass.track[before]);
    const SkyChartPoint a = pointOf(pass.track[after]);
    SkyChartPoint across = unitOr(-(a.yPx - b.yPx), a.xPx - b.xPx, upRight);
    const SkyChartPoint out = outwards(pointOf(pass.track[pass.tcaIndex]));
    if (across.xPx * out.xPx + across.yPx * out.yPx < 0)
        across = {-across.xPx, -across.yPx};
    return {outwards(pointOf(pass.track[pass.aosIndex])), across,
            outwards(pointOf(pass.track[pass.losIndex]))};
}

// The AOS, LOS and TCA marks, then their time labels.
void drawMarks(cairo_t* cr, const SkyChartPass& pass) {
    const SkyChartPoint aosAt = pointOf(pass.track[pass.aosIndex]);
    const SkyChartPoint tcaAt = pointOf(pass.track[pass.tcaIndex]);
    const SkyChartPoint losAt = pointOf(pass.track[pass.losIndex]);
    drawMark(cr, aosAt, aosRgb);
    drawMark(cr, losAt, losRgb);
    drawMark(cr, tcaAt, tcaRgb);

    const LabelDirections directions = labelDirections(pass);
    struct MarkLabel {
        const std::string& text;
        SkyChartPoint at;
        SkyChartPoint direction;
        std::uint32_t rgb;
    };
    const MarkLabel labels[] = {
        {pass.aosTimeText, aosAt, directions.aos, aosRgb},
        {pass.losTimeText, losAt, directions.los, losRgb},
        {pass.tcaTimeText, tcaAt, directions.tca, tcaRgb},
    };
    std::vector<Box> placed;
    std::vector<const MarkLabel*> drawn;
    for (const MarkLabel& label : labels) {
        // A mark on top of another with the same time (a pass of one
        // second) needs no second label.
        const bool repeated = std::any_of(drawn.begin(), drawn.end(), [&label](const MarkLabel* l) {
            return l->text == label.text &&
                   std::hypot(l->at.xPx - label.at.xPx, l->at.yPx - label.at.yPx) < sameLabelPx;
        });
        if (repeated)
            continue;
        drawn.push_back(&label);
        drawLabel(cr, platform::cp437ToUtf8(label.text), label.at, label.direction, label.rgb,
                  placed);
    }
}

// Seconds are filled up to two digits, and minutes run on past an hour: 605 gives 10:05 and 4000
// gives 66:40.
std::string durationText(long long seconds) {
    std::string minutes = std::to_string(seconds / 60);
    std::string rest = std::to_string(seconds % 60);
    return minutes + ":" + (rest.size() < 2 ? "0" : "") + rest;
}

void drawTitle(cairo_t* cr, const SkyChartPass& pass) {
    const tracker::TrackPoint& tca = pass.track[pass.tcaIndex];
    setColour(cr, textRgb);
    setFont(cr, titleFontPx, true);
    drawText(cr, platform::cp437ToUtf8(pass.satelliteName), titleLeftPx, titleBaselinePx,
             Anchor::Left);
    setColour(cr, mutedRgb);
    setFont(cr, textFontPx);
    const long long seconds = pass.track[pass.losIndex].second - pass.track[pass.aosIndex].second;
    drawText(cr,
             platform::cp437ToUtf8(pass.dateText) + "  ·  höchste Elevation " +
                 wholeDegrees(tca.elevationDeg) + "  ·  Dauer " + durationText(seconds) + " min",
             titleLeftPx, subtitleBaselinePx, Anchor::Left);
}

void drawLegend(cairo_t* cr, const SkyChartPass& pass) {
    const tracker::TrackPoint& aos = pass.track[pass.aosIndex];
    const tracker::TrackPoint& tca = pass.track[pass.tcaIndex];
    const tracker::TrackPoint& los = pass.track[pass.losIndex];
    struct Line {
        std::uint32_t rgb;
        std::string text;
    };
    std::vector<Line> lines = {
        {aosRgb, "Aufgang  " + platform::cp437ToUtf8(pass.aosTimeText) + " UTC  ·  Azimut " +
                     compassDegrees(aos.azimuthDeg)},
        {tcaRgb, "Höchster Stand  " + platform::cp437ToUtf8(pass.tcaTimeText) +
                     " UTC  ·  Elevation " + wholeDegrees(tca.elevationDeg) + "  ·  Azimut " +
                     compassDegrees(tca.azimuthDeg)},
        {losRgb, "Untergang  " + platform::cp437ToUtf8(pass.losTimeText) + " UTC  ·  Azimut " +
                     compassDegrees(los.azimuthDeg)},
    };
    double y = legendBaselinePx;
    for (const Line& line : lines) {
        drawMark(cr, {legendMarkXPx, y - legendMiddleUpPx}, line.rgb);
        setColour(cr, textRgb);
        setFont(cr, textFontPx);
        drawText(cr, line.text, legendTextXPx, y, Anchor::Left);
        y += legendLineStepPx;
    }
    if (!pass.stopAzimuthsDeg.empty()) {
        std::string where;
        for (long double stop : pass.stopAzimuthsDeg)
            where += (where.empty() ? "" : " und ") + compassDegrees(stop);
        drawStopLine(cr, {legendStopFromXPx, y - legendMiddleUpPx},
                     {legendStopToXPx, y - legendMiddleUpPx});
        setColour(cr, textRgb);
        setFont(cr, textFontPx);
        drawText(cr, "Anschlag des Rotors bei " + where, legendTextXPx, y, Anchor::Left);
    }
}

// The whole chart on `cr`, from the page up.
void drawChart(cairo_t* cr, const SkyChartPass& pass) {
    setColour(cr, skyChartPageRgb);
    cairo().paint(cr);
    drawGrid(cr);
    drawStops(cr, pass.stopAzimuthsDeg);
    drawTrack(cr, pass);
    drawMarks(cr, pass);
    drawTitle(cr, pass);
    drawLegend(cr, pass);
}

// Why `pass` cannot be drawn (German, CP437, one line); nothing when it can.
std::optional<std::string> undrawableReason(const SkyChartPass& pass) {
    const std::size_t n = pass.track.size();
    if (n == 0)
        return std::string("Himmelskarte: der Überflug hat keine Bahnpunkte."_cp437);
    if (pass.aosIndex >= n || pass.tcaIndex >= n || pass.losIndex >= n ||
        pass.aosIndex > pass.tcaIndex || pass.tcaIndex > pass.losIndex)
        return "Himmelskarte: AOS, TCA und LOS liegen nicht der Reihe nach in der Bahn.";
    auto finite = [](long double x) { return std::isfinite(x); };
    for (const tracker::TrackPoint& p : pass.track) {
        if (!finite(p.azimuthDeg) || !finite(p.elevationDeg))
            return "Himmelskarte: die Bahn hat einen Punkt ohne Richtung.";
    }
    if (!std::all_of(pass.stopAzimuthsDeg.begin(), pass.stopAzimuthsDeg.end(), finite))
        return "Himmelskarte: ein Anschlag ohne Richtung.";
    return std::nullopt;
}

// cairo calls this with one piece of the PNG after another; `closure` is the string that collects
// them. Any status but success would make cairo stop writing.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string cairoReason(cairo_status_t status) {
    return std::string("Himmelskarte: cairo meldet \"") + cairo().status_to_string(status) + "\".";
}

// Draws a drawable `pass` and encodes it as PNG into `png`. Nothing when
// done; otherwise cairo's reason (German, CP437, one line).
std::optional<std::string> encodeChart(const SkyChartPass& pass, std::string& png) {
    releaseChartFontsAtExit();
    std::unique_ptr<cairo_surface_t, decltype(CairoCalls::surface_destroy)> surface(
        cairo().image_surface_create(CAIRO_FORMAT_RGB24, skyChartWidthPx, skyChartHeightPx),
        cairo().surface_destroy);
    std::unique_ptr<cairo_t, decltype(CairoCalls::destroy)> context(cairo().create(surface.get()),
                                                                    cairo().destroy);
    drawChart(context.get(), pass);
    cairo().surface_flush(surface.get());
    if (cairo_status_t status = cairo().status(context.get()); status != CAIRO_STATUS_SUCCESS)
        return cairoReason(status);
    if (cairo_status_t status =
            cairo().surface_write_to_png_stream(surface.get(), appendBytes, &png);
        status != CAIRO_STATUS_SUCCESS)
        return cairoReason(status);
    return std::nullopt;
}

}  // namespace

void releaseChartFontsAtExit() {
    static const bool registered = [] {
        return std::atexit([] {
                   cairo().debug_reset_static_data();
                   cairo().FcFini();
               }) == 0;
    }();
    (void)registered;
}

SkyChartPoint skyChartPoint(long double azimuthDeg, long double elevationDeg) {
    const double e = std::clamp(static_cast<double>(elevationDeg), 0.0, 90.0);
    const double r = skyChartHorizonRadiusPx * (90 - e) / 90;
    const double a = radiansOf(static_cast<double>(azimuthDeg));
    return {skyChartCentreXPx + r * std::sin(a), skyChartCentreYPx - r * std::cos(a)};
}

SkyChartResult writeSkyChart(const SkyChartPass& pass, const std::string& path) {
    SkyChartResult result;
    if (std::optional<std::string> why = undrawableReason(pass)) {
        result.reason = std::move(*why);
        return result;
    }
    if (const std::optional<std::string> why = cairoMissing()) {
        result.reason = "Himmelskarte: " + *why + ".";
        return result;
    }
    std::string png;
    if (std::optional<std::string> why = encodeChart(pass, png)) {
        result.reason = std::move(*why);
        return result;
    }
    if (const std::optional<std::string> why = writeWholeFile(path, png)) {
        result.reason = std::string("Himmelskarte läßt sich nicht schreiben: "_cp437) + *why + ".";
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace planner
