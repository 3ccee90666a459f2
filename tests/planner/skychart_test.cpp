#include "planner/skychart.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../support/program_runner.hpp"
#include "planner/charts.hpp"

namespace {

constexpr double degree = 3.14159265358979323846 / 180;

// A pass along a great circle: culminating at (tcaAz, tcaEl), moving
// clockwise, at 0.5 degrees a second; seconds above the horizon only.
std::vector<tracker::TrackPoint> pass(double tcaAz, double tcaEl) {
    // Unit vector to the highest point, with x east, y north and z up.
    const double px = std::cos(tcaEl * degree) * std::sin(tcaAz * degree);
    const double py = std::cos(tcaEl * degree) * std::cos(tcaAz * degree);
    const double pz = std::sin(tcaEl * degree);
    // Horizontal unit vector at right angles to the first, 90 degrees clockwise. Turning from one
    // to the other by t / 2 degrees traces the great circle, and as this one has no height, z is
    // just pz * c.
    const double dx = std::sin((tcaAz + 90) * degree), dy = std::cos((tcaAz + 90) * degree);
    std::vector<tracker::TrackPoint> track;
    for (int t = -360; t <= 360; ++t) {
        double c = std::cos(t * 0.5 * degree), s = std::sin(t * 0.5 * degree);
        double x = px * c + dx * s, y = py * c + dy * s, z = pz * c;
        double el = std::asin(z) / degree;
        // Height is zero a quarter turn from the top, so about t = -180 to 180 remains of the full
        // circle.
        if (el < 0)
            continue;
        // atan2 takes east before north, which makes the angle an azimuth clockwise from north; it
        // runs from -180 to 180, so the western half is moved up by 360.
        double az = std::atan2(x, y) / degree;
        track.push_back({5000 + t, az < 0 ? az + 360 : az, el});
    }
    return track;
}

planner::SkyChartPass chartPass() {
    planner::SkyChartPass p;
    p.satelliteName = "UO-11";
    p.dateText = "25.12.2026";
    p.track = pass(120, 55);
    // The three indexes must lie inside the track. It is symmetric about its highest point, so the
    // middle element is the culmination.
    p.aosIndex = 0;
    p.losIndex = p.track.size() - 1;
    p.tcaIndex = p.track.size() / 2;
    p.aosTimeText = "18:03:12";
    p.tcaTimeText = "18:09:40";
    p.losTimeText = "18:16:01";
    // With the top at 120 the track runs from azimuth 30 to 210, so it crosses this stop.
    p.stopAzimuthsDeg = {180};
    return p;
}

// Takes the pixel that contains the point, at four bytes a pixel. Coordinates are not checked and
// must lie inside the image.
std::uint32_t pixelAt(cairo_surface_t* image, double x, double y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    std::uint32_t word;
    std::memcpy(&word, data + iy * stride + ix * 4, 4);
    return word & 0xFFFFFF;  // native-endian xRGB
}

// Measures to the nearest track point, not to the line between two; they are half a degree apart,
// so the difference is small. An empty track gives 1e9.
double distanceToTrack(const std::vector<tracker::TrackPoint>& track, double x, double y) {
    double best = 1e9;
    for (const auto& p : track) {
        planner::SkyChartPoint q = planner::skyChartPoint(p.azimuthDeg, p.elevationDeg);
        best = std::min(best, std::hypot(q.xPx - x, q.yPx - y));
    }
    return best;
}

TEST(SkyChart, TheTrackLiesWhereTheProjectionPutsIt) {
    testsupport::TempDir dir;
    const planner::SkyChartPass p = chartPass();
    const std::string file = dir.file("pass.png");
    planner::SkyChartResult result = planner::writeSkyChart(p, file);
    ASSERT_TRUE(result.written) << result.reason;

    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), planner::skyChartWidthPx);
    EXPECT_EQ(cairo_image_surface_get_height(image), planner::skyChartHeightPx);

    // Points of the track between the marks and the arrows, placed by the
    // projection the header states (radius proportional to 90 - e, north up,
    // east right), computed here from azimuth and elevation.
    const double r = planner::skyChartHorizonRadiusPx;
    for (std::size_t index : {p.track.size() / 8, p.track.size() * 3 / 8, p.track.size() * 5 / 8,
                              p.track.size() * 7 / 8}) {
        const auto& point = p.track[index];
        const double radius = r * (90 - static_cast<double>(point.elevationDeg)) / 90;
        const double x = planner::skyChartCentreXPx + radius * std::sin(point.azimuthDeg * degree);
        const double y = planner::skyChartCentreYPx - radius * std::cos(point.azimuthDeg * degree);
        // Exact equality needs a pixel the line covers whole, since a smoothed edge would mix in
        // the sky's colour.
        EXPECT_EQ(pixelAt(image, x, y), planner::skyChartTrackRgb) << "track point " << index;
    }

    // The sky off the track: between the rings (45 degrees), between the
    // radials (15 + 30 k), away from the track and the stop line at 180.
    int checked = 0;
    for (int az = 15; az < 360; az += 30) {
        const double radius = r * 45 / 90;
        const double x = planner::skyChartCentreXPx + radius * std::sin(az * degree);
        const double y = planner::skyChartCentreYPx - radius * std::cos(az * degree);
        // 165 and 195 lie 15 degrees from the stop line and are always skipped, which leaves ten
        // directions at most.
        if (distanceToTrack(p.track, x, y) < 40 || std::fabs(az - 180) < 30)
            continue;
        EXPECT_EQ(pixelAt(image, x, y), planner::skyChartSkyRgb) << "azimuth " << az;
        ++checked;
    }
    // Without this count the loop could skip every direction and still pass.
    EXPECT_GE(checked, 4);
    // Outside the horizon, in a corner: the page.
    EXPECT_EQ(pixelAt(image, 5, planner::skyChartCentreYPx), planner::skyChartPageRgb);
    cairo_surface_destroy(image);
}

TEST(SkyChart, AFailedWriteLeavesNoFileAndAnOlderOneAsItWas) {
    testsupport::TempDir dir;
    planner::SkyChartResult missingDir =
        planner::writeSkyChart(chartPass(), dir.file("fehlt/pass.png"));
    EXPECT_FALSE(missingDir.written);
    EXPECT_NE(missingDir.reason.find("schreiben"), std::string::npos) << missingDir.reason;
    // Neither the missing folder nor a partial file may have been created.
    EXPECT_TRUE(dir.list().empty());

    // A pass that cannot be drawn replaces nothing.
    dir.write("old.png", "older chart");
    planner::SkyChartPass broken = chartPass();
    // One past the last element, the smallest index that is out of range.
    broken.tcaIndex = broken.track.size();
    planner::SkyChartResult result = planner::writeSkyChart(broken, dir.file("old.png"));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(dir.read("old.png"), "older chart");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"old.png"});

    planner::SkyChartPass empty = chartPass();
    empty.track.clear();
    EXPECT_FALSE(planner::writeSkyChart(empty, dir.file("empty.png")).written);
    planner::SkyChartPass lost = chartPass();
    // A single point that is not a number is enough to refuse the whole chart.
    lost.track[7].elevationDeg = std::nanl("");
    EXPECT_FALSE(planner::writeSkyChart(lost, dir.file("lost.png")).written);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"old.png"});

    // A good pass replaces the older file whole.
    ASSERT_TRUE(planner::writeSkyChart(chartPass(), dir.file("old.png")).written);
    // A PNG file starts with the byte 0x89 and then these three letters, hence the offset of 1.
    EXPECT_EQ(dir.read("old.png").substr(1, 3), "PNG");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"old.png"});
}

TEST(SkyChart, ProjectionOfTheCardinalPoints) {
    using planner::skyChartPoint;
    const double cx = planner::skyChartCentreXPx, cy = planner::skyChartCentreYPx;
    const double r = planner::skyChartHorizonRadiusPx;
    struct Case {
        double az, el, x, y;
    } cases[] = {
        {0, 90, cx, cy},           {0, 0, cx, cy - r},
        {90, 0, cx + r, cy},       {180, 30, cx, cy + r * 2 / 3},
        {270, 60, cx - r / 3, cy}, {0, -5, cx, cy - r},
    };
    // The radius is r * (90 - el) / 90: elevation 30 gives 2/3 r and 60 gives 1/3 r. Below the
    // horizon it stays at r, so -5 lands where 0 does.
    for (const auto& c : cases) {
        auto p = skyChartPoint(c.az, c.el);
        EXPECT_NEAR(p.xPx, c.x, 1e-9) << c.az << " " << c.el;
        EXPECT_NEAR(p.yPx, c.y, 1e-9) << c.az << " " << c.el;
    }
}

}  // namespace

namespace {

// A chart is named by its AOS, or by its TCA where the AOS lies beyond the
// followed span; never by a moment the pass does not have.
TEST(SkyChartNames, AChartIsNamedByATimeOfItsPass) {
    // 21 January 2018 is day 43121 (365 * 118 + 30 + 21 by hand).
    constexpr tracker::UtcSecond day = 43121LL * 86400;
    planner::PlanRow row;
    row.slot = 4;
    row.pass.firstSecond = day - 86400;  // the followed span's start, midnight
    row.pass.tca = {day + 23 * 3600 + 10 * 60 + 25, 191.5L, 29.2L};
    row.pass.lastSecond = day + 86400 + 3600;
    EXPECT_EQ(planner::skyChartFileName(row), "slot4_2018-01-21_231025_hoechst.png");
    row.pass.aos = tracker::TrackPoint{day + 19 * 3600 + 3 * 60 + 38, 171.0L, 0.0L};
    row.pass.firstSecond = row.pass.aos->second;
    EXPECT_EQ(planner::skyChartFileName(row), "slot4_2018-01-21_190338.png");
}

}  // namespace
