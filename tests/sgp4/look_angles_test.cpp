// What a station sees of the model's state: hand-worked geometry first, then
// the nine sets of a real bulletin over a day from two stations against
// python3-sgp4's TEME states turned topocentric by an independent script
// (tests/tools/sgp4_topocentric.py).
#include "sgp4/look_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "sgp4/sgp4.hpp"
#include "tests/sgp4/two_line.hpp"
#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using sgp4::GeodeticPlace;
using sgp4::Vector3;

// km; WGS-84 polar radius a (1 - f)
constexpr double polarRadiusKm = 6356.752314245179;

TEST(TemeToEarthFixed, TurnsByTheSiderealAngleAndTakesOffTheRotation) {
    const double w = sgp4::earthRotationRadPerS;
    struct Case {
        Vector3 r, v;
        double gmstRad;
        Vector3 rFixed, vFixed;
    } cases[] = {
        // At 0 h sidereal time the axes agree; a point at rest in TEME moves
        // west against the turning Earth: v = -omega x r.
        {{7000, 0, 0}, {0, 0, 0}, 0, {7000, 0, 0}, {0, -w * 7000, 0}},
        // 90 degrees later the TEME x axis points to 90 degrees west.
        {{7000, 0, 0}, {0, 7.5, 0}, std::numbers::pi / 2, {0, -7000, 0}, {7.5 - w * 7000, 0, 0}},
        // The pole axis and motion along it are untouched.
        {{0, 0, 7000}, {0, 0, 1}, 1.234, {0, 0, 7000}, {0, 0, 1}},
        // 180 degrees: x and y change sign.
        {{1000, 2000, 3},
         {1, 2, 3},
         std::numbers::pi,
         {-1000, -2000, 3},
         {-1 - w * 2000, -2 + w * 1000, 3}},
    };
    for (const Case& c : cases) {
        const sgp4::EarthFixedState got = sgp4::temeToEarthFixed(c.r, c.v, c.gmstRad);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got.positionKm[i], c.rFixed[i], 1e-9) << "gmst " << c.gmstRad;
            EXPECT_NEAR(got.velocityKmPerS[i], c.vFixed[i], 1e-12) << "gmst " << c.gmstRad;
        }
    }
}

TEST(GeodeticSubPoint, AxesPolesAndThePlaceItCameFrom) {
    struct Case {
        Vector3 r;
        double latDeg, lonDeg, heightKm;
    } cases[] = {
        {{7000, 0, 0}, 0, 0, 7000 - sgp4::wgs84RadiusKm},
        {{0, -7000, 0}, 0, -90, 7000 - sgp4::wgs84RadiusKm},
        {{-7000, 0, 0}, 0, 180, 7000 - sgp4::wgs84RadiusKm},
        {{0, 0, 7000}, 90, 0, 7000 - polarRadiusKm},
        {{0, 0, -7000}, -90, 0, 7000 - polarRadiusKm},
        {{0, 0, 0}, 0, 0, -sgp4::wgs84RadiusKm},
    };
    for (const Case& c : cases) {
        const sgp4::SubPoint got = sgp4::geodeticSubPoint(c.r);
        EXPECT_NEAR(got.latitudeDeg, c.latDeg, 1e-9);
        EXPECT_NEAR(got.longitudeEastDeg, c.lonDeg, 1e-9);
        EXPECT_NEAR(got.heightKm, c.heightKm, 1e-9);
    }
    // A place on the ellipsoid, raised along its normal, comes back as it was.
    for (const GeodeticPlace place :
         {GeodeticPlace{11.5, 48.15, 520}, GeodeticPlace{-70.7, -33.4, 0},
          GeodeticPlace{179.9, 89.99, 800e3}, GeodeticPlace{-45, -60, 35786e3}}) {
        const sgp4::SubPoint got = sgp4::geodeticSubPoint(sgp4::earthFixedPositionKm(place));
        EXPECT_NEAR(got.latitudeDeg, place.latitudeDeg, 1e-10);
        EXPECT_NEAR(got.longitudeEastDeg, place.longitudeEastDeg, 1e-10);
        EXPECT_NEAR(got.heightKm, place.heightM / 1000, 1e-8);
    }
}

TEST(LookAngles, OverheadOnTheHorizonAndRangeRate) {
    // On the equator at longitude 0 the horizon's axes are simple: up is +x,
    // east +y, north +z; the station stands at x = a + h.
    const GeodeticPlace equator{0, 0, 1000};
    const double x0 = sgp4::wgs84RadiusKm + 1.0;
    struct Case {
        sgp4::EarthFixedState sat;
        double azDeg, elDeg, rangeKm, rateKmPerS;
    } cases[] = {
        // straight up, climbing at 1 km/s
        {{{x0 + 500, 0, 0}, {1, 7, 0}}, 0, 90, 500, 1},
        // due north on the horizon, coming closer
        {{{x0, 0, 2000}, {0, 0, -3}}, 0, 0, 2000, -3},
        // due east on the horizon, crossing: no range rate
        {{{x0, 1500, 0}, {0, 0, 5}}, 90, 0, 1500, 0},
        // south-west, 45 degrees up, receding along the line of sight
        {{{x0 + 1000, -1000 / std::sqrt(2.0), -1000 / std::sqrt(2.0)},
          {std::sqrt(0.5), -0.5, -0.5}},
         225,
         45,
         std::sqrt(2.0) * 1000,
         1},
        // at the station itself
        {{{x0, 0, 0}, {1, 2, 3}}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const sgp4::LookAngles got = sgp4::lookAngles(c.sat, equator);
        if (c.elDeg < 90) {
            EXPECT_NEAR(got.azimuthDeg, c.azDeg, 1e-9);
        }
        EXPECT_NEAR(got.elevationDeg, c.elDeg, 1e-9);
        EXPECT_NEAR(got.rangeKm, c.rangeKm, 1e-9);
        EXPECT_NEAR(got.rangeRateKmPerS, c.rateKmPerS, 1e-12);
    }
}

// Elements far from any real set can put the model's point absurdly far out;
// what the station sees of it stays finite.
TEST(LookAngles, FarOutStateStaysFinite) {
    const sgp4::EarthFixedState far{{1e200, 0, 1e200}, {1, 0, 1}};
    const sgp4::LookAngles got = sgp4::lookAngles(far, GeodeticPlace{0, 0, 0});
    EXPECT_NEAR(got.elevationDeg, 45, 1e-9);
    EXPECT_NEAR(got.azimuthDeg, 0, 1e-9);
    EXPECT_NEAR(got.rangeKm / 1e200, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(got.rangeRateKmPerS, std::sqrt(2.0), 1e-12);
    const sgp4::SubPoint sub = sgp4::geodeticSubPoint(far.positionKm);
    EXPECT_NEAR(sub.latitudeDeg, 45, 1e-9);
    EXPECT_TRUE(std::isfinite(sub.heightKm));
}

struct Reference {
    int set, station;
    double jd, minutes;
    int error;
    double r[3], v[3];
    double azDeg, elDeg, rangeKm, rateKmPerS, latDeg, lonDeg, heightKm;
};

std::vector<Reference> parseReference(const std::string& text) {
    std::vector<Reference> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        Reference ref{};
        row >> ref.set >> ref.station >> ref.jd >> ref.minutes >> ref.error;
        if (ref.error == 0)
            row >> ref.r[0] >> ref.r[1] >> ref.r[2] >> ref.v[0] >> ref.v[1] >> ref.v[2] >>
                ref.azDeg >> ref.elDeg >> ref.rangeKm >> ref.rateKmPerS >> ref.latDeg >>
                ref.lonDeg >> ref.heightKm;
        if (row)
            out.push_back(ref);
    }
    return out;
}

// A day in January 2018 (the bulletin's epochs are 20 to 22 January), every
// 97 seconds, so that every low orbit passes both stations a few times.
TEST(LookAngles, AgreeWithPythonSgp4TurnedTopocentric) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    const std::string bulletin = testsupport::sourcePath("tests/fixtures/sgp4/small_lf.tle");
    const std::vector<GeodeticPlace> stations = {{11.5, 48.15, 520}, {-70.7, -33.4, 600}};
    testsupport::TempDir dir;
    testsupport::RunOptions options;
    options.args = {testsupport::sourcePath("tests/tools/sgp4_topocentric.py"),
                    bulletin,
                    "2018-01-21 00:00:00",
                    "97",
                    "891",
                    "11.5,48.15,520",
                    "-70.7,-33.4,600"};
    options.timeoutSeconds = 120;
    const testsupport::RunResult run = testsupport::runProgram(
        testsupport::toolPath(testsupport::OutsideTool::python3Sgp4), dir.path(), options);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<Reference> refs = parseReference(run.out);
    ASSERT_EQ(refs.size(), 9u * 891 * 2);

    std::vector<sgp4::Sgp4State> states;
    std::ifstream in(bulletin);
    std::string name, line1, line2;
    while (std::getline(in, name) && std::getline(in, line1) && std::getline(in, line2)) {
        const auto init = sgp4::initialise(sgp4test::elementsFromTwoLines(line1, line2));
        ASSERT_TRUE(std::holds_alternative<sgp4::Sgp4State>(init)) << name;
        states.push_back(std::get<sgp4::Sgp4State>(init));
    }
    ASSERT_EQ(states.size(), 9u);

    // The pass search's way to the same numbers: the station's frame and the
    // sidereal turn made once, a resonant orbit's integrator carried on from
    // moment to moment; it must give the same bits.
    std::vector<sgp4::StationFrame> frames;
    for (const GeodeticPlace& place : stations) frames.push_back(sgp4::stationFrameOf(place));
    std::vector<sgp4::ResonanceSteps> steps(states.size());

    std::map<int, int> above, below;
    for (const Reference& ref : refs) {
        SCOPED_TRACE("set " + std::to_string(ref.set) + " station " + std::to_string(ref.station) +
                     " at " + std::to_string(ref.minutes) + " min");
        ASSERT_EQ(ref.error, 0);
        const sgp4::Sgp4Result got = sgp4::propagate(states[ref.set], ref.minutes);
        ASSERT_EQ(got.error, sgp4::Sgp4Error::none);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NEAR(got.positionKm[i], ref.r[i], 1e-6);
            ASSERT_NEAR(got.velocityKmPerS[i], ref.v[i], 1e-6);
        }
        const sgp4::Sighting seen =
            sgp4::sightFromTeme(got.positionKm, got.velocityKmPerS, ref.jd, stations[ref.station]);
        // Azimuth is compared as an angle: 359.99995 and 0.00003 are close.
        const double azDiff = std::remainder(seen.look.azimuthDeg - ref.azDeg, 360.0);
        EXPECT_NEAR(azDiff, 0.0, 1e-4);
        EXPECT_NEAR(seen.look.elevationDeg, ref.elDeg, 1e-4);
        EXPECT_NEAR(seen.look.rangeKm, ref.rangeKm, 1e-3);
        EXPECT_NEAR(seen.look.rangeRateKmPerS, ref.rateKmPerS, 1e-6);
        EXPECT_NEAR(seen.subPoint.latitudeDeg, ref.latDeg, 1e-6);
        EXPECT_NEAR(std::remainder(seen.subPoint.longitudeEastDeg - ref.lonDeg, 360.0), 0.0, 1e-6);
        EXPECT_NEAR(seen.subPoint.heightKm, ref.heightKm, 1e-3);
        const sgp4::Sgp4Result carried =
            sgp4::propagate(states[ref.set], ref.minutes, &steps[ref.set]);
        EXPECT_EQ(carried.positionKm, got.positionKm);
        EXPECT_EQ(carried.velocityKmPerS, got.velocityKmPerS);
        const sgp4::EarthFixedState fixed =
            sgp4::temeToEarthFixed(got.positionKm, got.velocityKmPerS,
                                   sgp4::siderealTurnOf(sgp4::greenwichMeanSiderealRad(ref.jd)));
        const sgp4::LookAngles fromFrame = sgp4::lookAngles(fixed, frames[ref.station]);
        EXPECT_EQ(fromFrame.azimuthDeg, seen.look.azimuthDeg);
        EXPECT_EQ(fromFrame.elevationDeg, seen.look.elevationDeg);
        EXPECT_EQ(fromFrame.rangeKm, seen.look.rangeKm);
        EXPECT_EQ(fromFrame.rangeRateKmPerS, seen.look.rangeRateKmPerS);
        EXPECT_EQ(frames[ref.station].siteKm, sgp4::earthFixedPositionKm(stations[ref.station]));
        ++(ref.elDeg > 0 ? above : below)[ref.set];
    }
    // The moments hold passes and the time between them: every set is seen
    // above the horizon, and all but the geostationary one (8) below it too.
    for (int set = 0; set < 9; ++set) {
        EXPECT_GT(above[set], 0) << set;
        if (set != 8) {
            EXPECT_GT(below[set], 0) << set;
        }
    }
}

}  // namespace
