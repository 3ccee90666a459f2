// The sky chart of one pass: a PNG that shows the pass as the sky above the
// station, drawn with cairo.
//
// Projection: a polar chart of the sky seen from above, north up and east
// (O) to the right, as on a map. A direction (azimuth a, elevation e, degrees)
// lies at the distance r = skyChartHorizonRadiusPx * (90 - e) / 90 from the
// centre, at the angle a clockwise from straight up: x = centreX + r sin a,
// y = centreY - r cos a (pixels, y downwards). The zenith is the centre, the
// horizon the outer circle; rings mark 30 and 60 degrees elevation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tracker/model/types.hpp"

namespace planner {

inline constexpr int skyChartWidthPx = 800;
inline constexpr int skyChartHeightPx = 1000;
inline constexpr double skyChartCentreXPx = 400;
inline constexpr double skyChartCentreYPx = 470;
inline constexpr double skyChartHorizonRadiusPx = 330;

// Colours as 0xRRGGBB. The sky inside the horizon is one flat colour, so
// that every pixel not drawn on is exactly it.
inline constexpr std::uint32_t skyChartPageRgb = 0x0E1522;
inline constexpr std::uint32_t skyChartSkyRgb = 0x16233A;
inline constexpr std::uint32_t skyChartTrackRgb = 0xFFB23E;
inline constexpr double skyChartTrackWidthPx = 5;

// One pass as the chart shows it. Texts in CP437, as the programs hold them.
struct SkyChartPass {
    std::string satelliteName;
    std::string dateText;  // for the title, e.g. "25.12.2026"
    // Consecutive seconds, AOS to LOS, unrounded degrees.
    std::vector<tracker::TrackPoint> track;
    // Indices into `track`.
    std::size_t aosIndex = 0;
    std::size_t tcaIndex = 0;
    std::size_t losIndex = 0;
    // UTC times for the three marks, e.g. "18:03:12".
    std::string aosTimeText;
    std::string tcaTimeText;
    std::string losTimeText;
    // Compass azimuths of the rotor's stops (degrees); none: no stop line.
    std::vector<long double> stopAzimuthsDeg;
};

struct SkyChartPoint {
    double xPx = 0;
    double yPx = 0;
};

// Where (azimuthDeg, elevationDeg) lies on the chart (see the projection
// above); an elevation below 0 is drawn on the horizon.
SkyChartPoint skyChartPoint(long double azimuthDeg, long double elevationDeg);

struct SkyChartResult {
    bool written = false;
    std::string reason;  // German, CP437, one line, when not written
};

// cairo and fontconfig keep the fonts they found for the life of the
// process; a drawing calls this first, so that at its end they are handed
// back, once, and nothing is left for a leak checker to report.
void releaseChartFontsAtExit();

// Draws the chart of `pass` and writes it as a PNG to `path`: the image goes
// to a temporary file beside it and is renamed over `path` only when all of
// it was written, so a failure leaves no half image and an older file as it
// was. A chart is a new output: a symbolic link at `path` is replaced, never
// followed.
SkyChartResult writeSkyChart(const SkyChartPass& pass, const std::string& path);

}  // namespace planner
