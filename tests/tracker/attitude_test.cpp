/*
 * Checks the conversion of a spin axis given in the orbit frame (ALON, ALAT) into right ascension
 * and declination, and the squint angle computed from such an axis. The expected values come from
 * hand-worked rows and from vector and spherical formulas written out here, so the tested code
 * meets a separate derivation. The orbit helper feeds the attitude tests, while lineOfSight turns
 * a station's azimuth and elevation into the direction from which the squint tests build their
 * axes. Angles are passed in degrees and converted just for the trigonometric calls.
 */
#include "tracker/model/attitude.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/astro/iau_sidereal.hpp"

namespace {

using tracker::ElementSet;

constexpr long double pi = 3.14159265358979323846L;
long double rad(long double deg) {
    return deg * pi / 180;
}
long double deg(long double r) {
    return r * 180 / pi;
}

// Separation of two directions on the circle, 0 to 180, with whole turns ignored: 350 and 10 give
// fmod 340, then min(340, 20) = 20. A plain difference would fail where two right ascensions name
// the same direction one turn apart.
long double angleBetween(long double a, long double b) {
    long double d = std::fmod(std::fabs(a - b), 360.0L);
    return std::fmin(d, 360 - d);
}

ElementSet orbit(long double incl, long double raan, long double argp) {
    ElementSet s;
    s.inclinationDeg = incl;
    s.raanDeg = raan;
    s.argPerigeeDeg = argp;
    return s;
}

TEST(DeriveAttitude, WorkedExamples) {
    // The tolerance belongs to the row: the third row's results are rounded to two decimals, so it
    // allows half a unit of the last one. There argp + ALON is 315, and asin(sin 315 * sin 57)
    // gives the -36.37.
    struct Case {
        long double incl, raan, argp, alon, alat;
        long double aa, da, tolerance;
    } cases[] = {
        // Axis towards perigee, which lies at the descending node.
        {57, 100, 180, 0, 0, 280, 0, 1e-6L},
        // Axis towards apogee, at the ascending node.
        {57, 100, 180, 180, 0, 100, 0, 1e-6L},
        // AA stays negative: it is not brought into 0..360.
        {57, 10, 0, 315, 0, -18.57L, -36.37L, 0.005L},
    };
    for (const auto& c : cases) {
        ElementSet set = orbit(c.incl, c.raan, c.argp);
        const std::optional<tracker::SpinAxis> axis = tracker::deriveAttitude(c.alon, c.alat, set);
        ASSERT_TRUE(axis.has_value()) << static_cast<double>(c.alon);
        EXPECT_NEAR(axis->rightAscensionDeg, c.aa, c.tolerance) << static_cast<double>(c.alon);
        EXPECT_NEAR(axis->declinationDeg, c.da, c.tolerance) << static_cast<double>(c.alon);
    }
}

TEST(DeriveAttitude, AgreesWithTheOrbitFrameRotatedIntoTheEquator) {
    // The axis built as a vector: in the orbit plane at argument of latitude
    // argp + ALON, tilted by ALAT towards the orbit normal.
    struct Case {
        long double incl, raan, argp, alon, alat;
    } cases[] = {
        {57, 100, 180, 0, 90},     {57, 100, 180, 30, 10}, {98.7L, 250, 45, 200, -20},
        {63.4L, 300, 270, 120, 5}, {5, 20, 10, 80, -60},   {175, 40, 300, 10, 30},
    };
    for (const auto& c : cases) {
        long double u = rad(c.argp + c.alon);
        long double o = rad(c.raan);
        long double i = rad(c.incl);
        long double inPlane[3] = {
            std::cos(o) * std::cos(u) - std::sin(o) * std::sin(u) * std::cos(i),
            std::sin(o) * std::cos(u) + std::cos(o) * std::sin(u) * std::cos(i),
            std::sin(u) * std::sin(i)};
        // Unit vector at right angles to the orbit plane. With ALAT 90 it is the whole axis, so
        // the first row must give declination 90 - 57 = 33 and right ascension 100 - 90 = 10.
        long double normal[3] = {std::sin(o) * std::sin(i), -std::cos(o) * std::sin(i),
                                 std::cos(i)};
        long double v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = std::cos(rad(c.alat)) * inPlane[k] + std::sin(rad(c.alat)) * normal[k];
        // atan2 answers in -180..180, but the tested right ascension may be whole turns away from
        // that, hence the comparison through angleBetween below.
        long double ra = deg(std::atan2(v[1], v[0]));
        long double dec = deg(std::asin(v[2]));

        ElementSet set = orbit(c.incl, c.raan, c.argp);
        const std::optional<tracker::SpinAxis> axis = tracker::deriveAttitude(c.alon, c.alat, set);
        ASSERT_TRUE(axis.has_value()) << static_cast<double>(c.incl);
        EXPECT_NEAR(axis->declinationDeg, dec, 1e-6L) << static_cast<double>(c.incl);
        EXPECT_LT(angleBetween(axis->rightAscensionDeg, ra), 1e-6L) << static_cast<double>(c.incl);
        EXPECT_GE(axis->rightAscensionDeg, -90);
        EXPECT_LE(axis->rightAscensionDeg, 630);
    }
}

TEST(DeriveAttitude, EquatorialOrbitGivesNoAttitude) {
    // An orbit in the equator has no defined node, so the result must be empty. 180 needs its own
    // run: with a rounded pi its sine is not exactly zero.
    for (long double incl : {0.0L, 180.0L}) {
        EXPECT_FALSE(tracker::deriveAttitude(10, 20, orbit(incl, 100, 30)).has_value())
            << static_cast<double>(incl);
    }
    // A NaN angle must also end in an empty result, not in an axis made of NaN.
    EXPECT_FALSE(tracker::deriveAttitude(NAN, 20, orbit(57, 100, 30)).has_value());
}

// Right ascension and declination of the line of sight at azimuth A and
// elevation el, with the hour angle from atan2 and the local sidereal angle of
// the IAU 1982 expression.
void lineOfSight(long double azDeg, long double elDeg, long double latDeg, long double lonDeg,
                 long double day, long double& raDeg, long double& decDeg) {
    long double a = rad(azDeg), e = rad(elDeg), p = rad(latDeg);
    long double sinDec = std::sin(e) * std::sin(p) + std::cos(e) * std::cos(p) * std::cos(a);
    long double dec = std::asin(sinDec);
    // Both atan2 arguments carry the factor cos(dec), which leaves the angle unchanged and keeps
    // its quadrant. Dividing by cos(p) requires a latitude off the poles, as in the rows below.
    long double h =
        std::atan2(-std::sin(a) * std::cos(e), (std::sin(e) - std::sin(p) * sinDec) / std::cos(p));
    // Longitude counts positive to the east. The right ascension made from this is not reduced to
    // one turn, so computeSquint has to accept such values.
    long double lst = testsupport::iau1982GreenwichDeg(day) + lonDeg;
    raDeg = lst - deg(h);
    decDeg = deg(dec);
}

TEST(ComputeSquint, AxisAlongAndAgainstTheLineOfSight) {
    struct Case {
        long double az, el, lat, lon, day;
    } cases[] = {
        {0.5L, 10, 53.5L, 10, 46381.25L},  {90, 45, 53.5L, 10, 46381.25L},
        {200, 5, -33.9L, 18.4L, 36586.9L}, {300, 70, 0, -70, 29221.1L},
        {135, -5, 64, -150, 65000.5L},     {359, 30, 10, 100, 50000.0L},
    };
    for (const auto& c : cases) {
        tracker::Station station;
        station.latitudeDeg = c.lat;
        station.longitudeDeg = c.lon;
        long double ra = 0, dec = 0;
        lineOfSight(c.az, c.el, c.lat, c.lon, c.day, ra, dec);
        ElementSet along;
        along.attitude = tracker::SpinAxis{ra, dec};
        // Exact equality works because the squint comes in whole degrees. An empty optional equals
        // no number, so a missing result fails here as well.
        EXPECT_EQ(tracker::computeSquint(c.az, c.el, station, c.day, along), 0)
            << static_cast<double>(c.az);
        ElementSet against;
        against.attitude = tracker::SpinAxis{ra + 180, -dec};
        EXPECT_EQ(tracker::computeSquint(c.az, c.el, station, c.day, against), 180)
            << static_cast<double>(c.az);
        // Axis at the celestial north pole: the squint is the line of sight's polar distance.
        ElementSet polar;
        // At declination 90 the right ascension has no effect, so 77 is arbitrary. Azimuth 90 and
        // elevation 45 at latitude 53.5 give declination 34.64, and 90 - 34.64 rounds to 55.
        polar.attitude = tracker::SpinAxis{77, 90};
        EXPECT_EQ(tracker::computeSquint(c.az, c.el, station, c.day, polar),
                  std::nearbyint(90 - dec))
            << static_cast<double>(c.az);
    }
}

TEST(ComputeSquint, NotComputedWithoutAttitudeOrAtAPole) {
    tracker::Station station;
    ElementSet none;
    EXPECT_FALSE(tracker::computeSquint(120, 30, station, 46381.5L, none).has_value());

    // The control for the pole loop: the same azimuth, elevation, day and attitude do give a
    // squint here, so the latitude alone accounts for the empty results there.
    ElementSet withAttitude;
    withAttitude.attitude = tracker::SpinAxis{-18.57L, 0};
    std::optional<long double> squint =
        tracker::computeSquint(120, 30, station, 46381.5L, withAttitude);
    ASSERT_TRUE(squint.has_value());
    EXPECT_GE(*squint, 0);
    EXPECT_LE(*squint, 180);

    for (long double lat : {90.0L, -90.0L}) {
        tracker::Station pole;
        pole.latitudeDeg = lat;
        EXPECT_FALSE(tracker::computeSquint(120, 30, pole, 46381.5L, withAttitude).has_value())
            << static_cast<double>(lat);
    }
}

}  // namespace
