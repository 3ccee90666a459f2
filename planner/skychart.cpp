#include "planner/skychart.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "common/numbers.hpp"
#include "planner/outputfile.hpp"
#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr const char* fontFamily = "DejaVu Sans";

// The rest of the palette (see the header for page, sky and track).
constexpr std::uint32_t gridRgb = 0x34476A;
constexpr std::uint32_t horizonRgb = 0x6F84AA;
constexpr std::uint32_t textRgb = 0xE3E9F4;
constexpr std::uint32_t mutedRgb = 0x8D9BB5;
constexpr std::uint32_t aosRgb = 0x3DD68C;
constexpr std::uint32_t tcaRgb = 0xFFFFFF;
constexpr std::uint32_t losRgb = 0xFF6B6B;
constexpr std::uint32_t stopRgb = 0xC77DFF;

// Labels stay between the title and the legend.
constexpr double chartTopPx = 96;
constexpr double chartBottomPx = 846;

void setColour(cairo_t* cr, std::uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                          (rgb & 0xFF) / 255.0, alpha);
}

void setFont(cairo_t* cr, double sizePx, bool bold = false) {
    cairo_select_font_face(cr, fontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, sizePx);
}

enum class Anchor { Left, Centre, Right };

// Text whose baseline's left, middle or right end lies at (x, y).
void drawText(cairo_t* cr, const std::string& utf8, double x, double y, Anchor anchor) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, utf8.c_str(), &ext);
    double left = anchor == Anchor::Left     ? x
                  : anchor == Anchor::Centre ? x - ext.x_advance / 2
                                             : x - ext.x_advance;
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, utf8.c_str());
}

// Text centred on (x, y) both ways.
void drawCentred(cairo_t* cr, const std::string& utf8, double x, double y) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, utf8.c_str(), &ext);
    cairo_move_to(cr, x - ext.x_bearing - ext.width / 2, y - ext.y_bearing - ext.height / 2);
    cairo_show_text(cr, utf8.c_str());
}

std::string wholeDegrees(long double deg) {
    return common::formatFixed(deg, 0) + "°";
}

// The compass azimuth 0..360 rounded to a whole degree, 360 shown as 0.
std::string compassDegrees(long double deg) {
    long double whole = common::roundHalfEven(deg);
    if (whole >= 360)
        whole -= 360;
    return wholeDegrees(whole);
}

void drawGrid(cairo_t* cr) {
    const double cx = skyChartCentreXPx, cy = skyChartCentreYPx, r = skyChartHorizonRadiusPx;
    setColour(cr, skyChartSkyRgb);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);

    // Radials every 30 degrees of azimuth, the rings at 30 and 60 degrees.
    setColour(cr, gridRgb);
    cairo_set_line_width(cr, 1);
    for (int az = 0; az < 360; az += 30) {
        SkyChartPoint p = skyChartPoint(az, 0);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, p.xPx, p.yPx);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.5);
    for (int el : {30, 60}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r * (90 - el) / 90, 0, 2 * pi);
    }
    cairo_stroke(cr);
    // The zenith as a small cross.
    cairo_move_to(cr, cx - 6, cy);
    cairo_line_to(cr, cx + 6, cy);
    cairo_move_to(cr, cx, cy - 6);
    cairo_line_to(cr, cx, cy + 6);
    cairo_stroke(cr);

    setColour(cr, horizonRgb);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_stroke(cr);

    // Azimuth ticks outside the horizon: every 10 degrees, longer every 30.
    cairo_set_line_width(cr, 1.5);
    for (int az = 0; az < 360; az += 10) {
        double a = az * pi / 180;
        double length = az % 30 == 0 ? 10 : 5;
        cairo_move_to(cr, cx + (r + 2) * std::sin(a), cy - (r + 2) * std::cos(a));
        cairo_line_to(cr, cx + (r + 2 + length) * std::sin(a), cy - (r + 2 + length) * std::cos(a));
    }
    cairo_stroke(cr);

    // N, O, S, W and the degrees between them.
    for (int az = 0; az < 360; az += 30) {
        double a = az * pi / 180;
        if (az % 90 == 0) {
            static const char* const names[] = {"N", "O", "S", "W"};
            setColour(cr, textRgb);
            setFont(cr, 22, true);
            drawCentred(cr, names[az / 90], cx + (r + 30) * std::sin(a),
                        cy - (r + 30) * std::cos(a));
        } else {
            setColour(cr, mutedRgb);
            setFont(cr, 13);
            drawCentred(cr, std::to_string(az) + "°", cx + (r + 28) * std::sin(a),
                        cy - (r + 28) * std::cos(a));
        }
    }

    // The rings' elevations, beside the north radial.
    setColour(cr, mutedRgb);
    setFont(cr, 13);
    for (int el : {30, 60})
        drawText(cr, std::to_string(el) + "°", cx + 6, cy - r * (90 - el) / 90 - 5, Anchor::Left);
}

void drawStops(cairo_t* cr, const std::vector<long double>& stops) {
    const double cx = skyChartCentreXPx, cy = skyChartCentreYPx;
    for (long double stop : stops) {
        SkyChartPoint end = skyChartPoint(stop, 0);
        setColour(cr, stopRgb);
        cairo_set_line_width(cr, 2.5);
        const double dash[] = {10, 7};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, end.xPx, end.yPx);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

struct Box {
    double left = 0, top = 0, width = 0, height = 0;
    bool overlaps(const Box& o, double margin) const {
        return left < o.left + o.width + margin && o.left < left + width + margin &&
               top < o.top + o.height + margin && o.top < top + height + margin;
    }
};

// A unit vector; `fallback` for one too short to have a direction.
SkyChartPoint unitOr(double dx, double dy, SkyChartPoint fallback) {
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
    setFont(cr, 15, true);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, utf8.c_str(), &ext);
    const double padX = 7, padY = 5, gap = 16;
    const double w = ext.x_advance + 2 * padX, h = 18 + 2 * padY;
    // Beyond the mark in the direction asked, further out, then turned
    // round the mark step by step: the first place free of other labels.
    Box box;
    bool found = false;
    for (double turnDeg : {0, 45, -45, 90, -90, 135, -135, 180}) {
        const double c = std::cos(turnDeg * pi / 180), s = std::sin(turnDeg * pi / 180);
        const SkyChartPoint d{direction.xPx * c - direction.yPx * s,
                              direction.xPx * s + direction.yPx * c};
        for (int step = 0; step < 3 && !found; ++step) {
            // The box's centre: `away` beyond the mark, then half the box
            // further in the direction, so that its near edge keeps the distance.
            const double away = gap + step * (h + 6);
            double bx = at.xPx + d.xPx * (away + w / 2);
            double by = at.yPx + d.yPx * (away + h / 2);
            bx = std::clamp(bx, w / 2 + 4, skyChartWidthPx - w / 2 - 4);
            by = std::clamp(by, chartTopPx + h / 2, chartBottomPx - h / 2);
            Box candidate{bx - w / 2, by - h / 2, w, h};
            if (step == 0 && turnDeg == 0)
                box = candidate;  // where it goes when no place is free
            found = std::none_of(placed.begin(), placed.end(), [&candidate](const Box& other) {
                return candidate.overlaps(other, 4);
            });
            if (found)
                box = candidate;
        }
        if (found)
            break;
    }
    placed.push_back(box);
    const double radius = 6;
    cairo_new_path(cr);
    cairo_arc(cr, box.left + w - radius, box.top + radius, radius, -pi / 2, 0);
    cairo_arc(cr, box.left + w - radius, box.top + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, box.left + radius, box.top + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, box.left + radius, box.top + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
    setColour(cr, skyChartPageRgb, 0.88);
    cairo_fill_preserve(cr);
    setColour(cr, rgb);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    setColour(cr, textRgb);
    drawCentred(cr, utf8, box.left + w / 2, box.top + h / 2);
}

void drawMark(cairo_t* cr, const SkyChartPoint& p, std::uint32_t rgb) {
    cairo_new_path(cr);  // no line from where the last text ended
    cairo_arc(cr, p.xPx, p.yPx, 8, 0, 2 * pi);
    setColour(cr, rgb);
    cairo_fill_preserve(cr);
    setColour(cr, skyChartPageRgb);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A small arrowhead on the track at `index`, pointing the way the satellite goes.
void drawArrow(cairo_t* cr, const std::vector<tracker::TrackPoint>& track, std::size_t index) {
    if (index == 0 || index + 1 >= track.size())
        return;
    SkyChartPoint a = skyChartPoint(track[index - 1].azimuthDeg, track[index - 1].elevationDeg);
    SkyChartPoint b = skyChartPoint(track[index + 1].azimuthDeg, track[index + 1].elevationDeg);
    SkyChartPoint m = skyChartPoint(track[index].azimuthDeg, track[index].elevationDeg);
    double dx = b.xPx - a.xPx, dy = b.yPx - a.yPx;
    double length = std::hypot(dx, dy);
    if (length < 1e-9)
        return;
    dx /= length;
    dy /= length;
    const double size = 11;
    cairo_move_to(cr, m.xPx + dx * size, m.yPx + dy * size);
    cairo_line_to(cr, m.xPx - dx * size * 0.6 - dy * size * 0.75,
                  m.yPx - dy * size * 0.6 + dx * size * 0.75);
    cairo_line_to(cr, m.xPx - dx * size * 0.6 + dy * size * 0.75,
                  m.yPx - dy * size * 0.6 - dx * size * 0.75);
    cairo_close_path(cr);
    setColour(cr, skyChartTrackRgb);
    cairo_fill(cr);
}

void drawTrack(cairo_t* cr, const SkyChartPass& pass) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t i = 0; i < pass.track.size(); ++i) {
        SkyChartPoint p = skyChartPoint(pass.track[i].azimuthDeg, pass.track[i].elevationDeg);
        if (i == 0)
            cairo_move_to(cr, p.xPx, p.yPx);
        else
            cairo_line_to(cr, p.xPx, p.yPx);
    }
    if (pass.track.size() == 1) {
        SkyChartPoint p = skyChartPoint(pass.track[0].azimuthDeg, pass.track[0].elevationDeg);
        cairo_line_to(cr, p.xPx, p.yPx);  // a one-second pass: a dot
    }
    // A dark edge first, so that the track stands off the grid lines.
    setColour(cr, skyChartPageRgb, 0.9);
    cairo_set_line_width(cr, skyChartTrackWidthPx + 4);
    cairo_stroke_preserve(cr);
    setColour(cr, skyChartTrackRgb);
    cairo_set_line_width(cr, skyChartTrackWidthPx);
    cairo_stroke(cr);
    drawArrow(cr, pass.track, (pass.aosIndex + pass.tcaIndex) / 2);
    drawArrow(cr, pass.track, (pass.tcaIndex + pass.losIndex) / 2);
}

std::string durationText(long long seconds) {
    std::string minutes = std::to_string(seconds / 60);
    std::string rest = std::to_string(seconds % 60);
    return minutes + ":" + (rest.size() < 2 ? "0" : "") + rest;
}

void drawTitle(cairo_t* cr, const SkyChartPass& pass) {
    const tracker::TrackPoint& tca = pass.track[pass.tcaIndex];
    setColour(cr, textRgb);
    setFont(cr, 30, true);
    drawText(cr, platform::cp437ToUtf8(pass.satelliteName), 40, 54, Anchor::Left);
    setColour(cr, mutedRgb);
    setFont(cr, 17);
    const long long seconds = pass.track[pass.losIndex].second - pass.track[pass.aosIndex].second;
    drawText(cr,
             platform::cp437ToUtf8(pass.dateText) + "  ·  höchste Elevation " +
                 wholeDegrees(tca.elevationDeg) + "  ·  Dauer " + durationText(seconds) + " min",
             40, 84, Anchor::Left);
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
    double y = 872;
    for (const Line& line : lines) {
        drawMark(cr, {52, y - 6}, line.rgb);
        setColour(cr, textRgb);
        setFont(cr, 17);
        drawText(cr, line.text, 72, y, Anchor::Left);
        y += 30;
    }
    if (!pass.stopAzimuthsDeg.empty()) {
        std::string where;
        for (long double stop : pass.stopAzimuthsDeg)
            where += (where.empty() ? "" : " und ") + compassDegrees(stop);
        setColour(cr, stopRgb);
        cairo_set_line_width(cr, 2.5);
        const double dash[] = {10, 7};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, 40, y - 6);
        cairo_line_to(cr, 64, y - 6);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        setColour(cr, textRgb);
        setFont(cr, 17);
        drawText(cr, "Anschlag des Rotors bei " + where, 72, y, Anchor::Left);
    }
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string cairoReason(cairo_status_t status) {
    return std::string("Himmelskarte: cairo meldet \"") + cairo_status_to_string(status) + "\".";
}

}  // namespace

void releaseChartFontsAtExit() {
    static const bool registered = [] {
        return std::atexit([] {
                   cairo_debug_reset_static_data();
                   FcFini();
               }) == 0;
    }();
    (void)registered;
}

SkyChartPoint skyChartPoint(long double azimuthDeg, long double elevationDeg) {
    const double e = std::clamp(static_cast<double>(elevationDeg), 0.0, 90.0);
    const double r = skyChartHorizonRadiusPx * (90 - e) / 90;
    const double a = static_cast<double>(azimuthDeg) * pi / 180;
    return {skyChartCentreXPx + r * std::sin(a), skyChartCentreYPx - r * std::cos(a)};
}

SkyChartResult writeSkyChart(const SkyChartPass& pass, const std::string& path) {
    SkyChartResult result;
    const std::size_t n = pass.track.size();
    if (n == 0) {
        result.reason = "Himmelskarte: der Überflug hat keine Bahnpunkte."_cp437;
        return result;
    }
    if (pass.aosIndex >= n || pass.tcaIndex >= n || pass.losIndex >= n ||
        pass.aosIndex > pass.tcaIndex || pass.tcaIndex > pass.losIndex) {
        result.reason = "Himmelskarte: AOS, TCA und LOS liegen nicht der Reihe nach in der Bahn.";
        return result;
    }
    auto finite = [](long double x) { return std::isfinite(x); };
    for (const tracker::TrackPoint& p : pass.track) {
        if (!finite(p.azimuthDeg) || !finite(p.elevationDeg)) {
            result.reason = "Himmelskarte: die Bahn hat einen Punkt ohne Richtung.";
            return result;
        }
    }
    if (!std::all_of(pass.stopAzimuthsDeg.begin(), pass.stopAzimuthsDeg.end(), finite)) {
        result.reason = "Himmelskarte: ein Anschlag ohne Richtung.";
        return result;
    }

    releaseChartFontsAtExit();
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, skyChartWidthPx, skyChartHeightPx),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                               cairo_destroy);
    cairo_t* cr = context.get();
    setColour(cr, skyChartPageRgb);
    cairo_paint(cr);
    drawGrid(cr);
    drawStops(cr, pass.stopAzimuthsDeg);
    drawTrack(cr, pass);
    const tracker::TrackPoint& aos = pass.track[pass.aosIndex];
    const tracker::TrackPoint& tca = pass.track[pass.tcaIndex];
    const tracker::TrackPoint& los = pass.track[pass.losIndex];
    const SkyChartPoint aosAt = skyChartPoint(aos.azimuthDeg, aos.elevationDeg);
    const SkyChartPoint tcaAt = skyChartPoint(tca.azimuthDeg, tca.elevationDeg);
    const SkyChartPoint losAt = skyChartPoint(los.azimuthDeg, los.elevationDeg);
    drawMark(cr, aosAt, aosRgb);
    drawMark(cr, losAt, losRgb);
    drawMark(cr, tcaAt, tcaRgb);
    // AOS and LOS labelled outwards from the centre; TCA beside the track,
    // on the side away from the centre (the track runs across there).
    const SkyChartPoint upRight{std::sqrt(0.5), -std::sqrt(0.5)};
    auto outwards = [&upRight](SkyChartPoint p) {
        return unitOr(p.xPx - skyChartCentreXPx, p.yPx - skyChartCentreYPx, upRight);
    };
    const std::size_t before = pass.tcaIndex > 0 ? pass.tcaIndex - 1 : pass.tcaIndex;
    const std::size_t after = pass.tcaIndex + 1 < n ? pass.tcaIndex + 1 : pass.tcaIndex;
    const SkyChartPoint b =
        skyChartPoint(pass.track[before].azimuthDeg, pass.track[before].elevationDeg);
    const SkyChartPoint a =
        skyChartPoint(pass.track[after].azimuthDeg, pass.track[after].elevationDeg);
    SkyChartPoint across = unitOr(-(a.yPx - b.yPx), a.xPx - b.xPx, upRight);
    const SkyChartPoint out = outwards(tcaAt);
    if (across.xPx * out.xPx + across.yPx * out.yPx < 0)
        across = {-across.xPx, -across.yPx};
    std::vector<Box> placed;
    struct Labelled {
        SkyChartPoint at;
        const std::string* text;
    };
    std::vector<Labelled> labelled;
    auto label = [&](const std::string& text, SkyChartPoint at, SkyChartPoint direction,
                     std::uint32_t rgb) {
        // A mark on top of another with the same time (a pass of one
        // second) needs no second label.
        for (const Labelled& l : labelled) {
            if (*l.text == text && std::hypot(l.at.xPx - at.xPx, l.at.yPx - at.yPx) < 12)
                return;
        }
        labelled.push_back({at, &text});
        drawLabel(cr, platform::cp437ToUtf8(text), at, direction, rgb, placed);
    };
    label(pass.aosTimeText, aosAt, outwards(aosAt), aosRgb);
    label(pass.losTimeText, losAt, outwards(losAt), losRgb);
    label(pass.tcaTimeText, tcaAt, across, tcaRgb);
    drawTitle(cr, pass);
    drawLegend(cr, pass);

    cairo_surface_flush(surface.get());
    if (cairo_status_t status = cairo_status(cr); status != CAIRO_STATUS_SUCCESS) {
        result.reason = cairoReason(status);
        return result;
    }
    std::string png;
    if (cairo_status_t status = cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png);
        status != CAIRO_STATUS_SUCCESS) {
        result.reason = cairoReason(status);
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
