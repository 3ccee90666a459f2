#include "tracker/model/sun.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tracker::Observation;
using tracker::SunPosition;

long double angleBetween(long double a, long double b) {
    long double d = std::fmod(std::fabs(a - b), 360.0L);
    return std::fmin(d, 360 - d);
}

TEST(SunYearConstants, FormulasReproduceTheStoredTable) {
    struct Row {
        int year;
        long double longitude, anomaly, eccentricity, obliquity, sidereal;
    } rows[] = {
        {1987, 279.1282L, 356.41766L, 0.0167146L, 23.4435L, 99.12766L},
        {1988, 278.8911L, 356.16176L, 0.0167142L, 23.44333L, 98.89041L},
        {1989, 279.63952L, 356.89147L, 0.0167137L, 23.44288L, 99.6387L},
        {1990, 279.40202L, 356.63557L, 0.0167133L, 23.44218L, 99.40109L},
        {1991, 279.16409L, 356.37968L, 0.0167129L, 23.4413L, 99.16309L},
        {1992, 278.92566L, 356.12378L, 0.0167125L, 23.44033L, 98.92463L},
        {1993, 279.67233L, 356.85349L, 0.0167121L, 23.43935L, 99.67131L},
        {1994, 279.43286L, 356.59759L, 0.0167116L, 23.43847L, 99.43189L},
        {1995, 279.19296L, 356.3417L, 0.0167112L, 23.43777L, 99.19208L},
        {1996, 278.95277L, 356.0858L, 0.0167108L, 23.43732L, 98.95201L},
        {1997, 279.69811L, 356.81551L, 0.0167104L, 23.43714L, 99.69747L},
        {1998, 279.45787L, 356.55962L, 0.01671L, 23.43725L, 99.45734L},
        {1999, 279.21786L, 356.30372L, 0.0167095L, 23.43762L, 99.21743L},
        {2000, 278.97823L, 356.04783L, 0.0167091L, 23.43819L, 98.97787L},
    };
    for (const auto& r : rows) {
        tracker::YearConstants computed = tracker::computedYearConstants(r.year);
        EXPECT_NEAR(computed.sunMeanLongitudeDeg, r.longitude, 0.05) << r.year;
        EXPECT_NEAR(computed.sunMeanAnomalyDeg, r.anomaly, 0.05) << r.year;
        EXPECT_NEAR(computed.earthOrbitEccentricity, r.eccentricity, 1e-6) << r.year;
        EXPECT_NEAR(computed.obliquityDeg, r.obliquity, 0.05) << r.year;
        EXPECT_NEAR(computed.siderealAngleDeg, r.sidereal, 0.05) << r.year;
        // Within the table years the stored row is used, as stored (40-bit reals).
        tracker::YearConstants stored = tracker::yearConstants(r.year);
        EXPECT_NEAR(stored.sunMeanLongitudeDeg, r.longitude, 1e-9L) << r.year;
        EXPECT_NEAR(stored.siderealAngleDeg, r.sidereal, 1e-9L) << r.year;
        EXPECT_NEAR(stored.earthOrbitEccentricity, r.eccentricity, 1e-13L) << r.year;
    }
}

TEST(ComputeSun, SiderealAngleOnNewYear1991) {
    EXPECT_NEAR(tracker::computeSun(1.0L, 1991).siderealDeg, 100.1487373L, 1e-9L);
}

TEST(ComputeSun, AgreesWithAnIndependentAlmanacAlgorithm) {
    // Reference values: the Astronomical Almanac's low-precision sun (mean longitude
    // 280.460 + 0.9856474 n, anomaly 357.528 + 0.9856003 n, equation of centre
    // 1.915 sin g + 0.020 sin 2g, obliquity 23.439 - 0.0000004 n) and the sidereal
    // angle 280.46061837 + 360.98564736629 n, with n days from JD 2451545.0,
    // evaluated in a separate Python snippet for these UTC moments.
    struct Case {
        int year;
        long double dayOfYear, ra, dec, sidereal;
    } cases[] = {
        {1980, 1.0000L, 280.5736L, -23.0859L, 99.8138L},     // 1980-01-01 00:00
        {1980, 80.2500L, 359.8054L, -0.0844L, 267.9263L},    // 1980-03-20 06:00
        {1985, 172.0000L, 89.5377L, 23.4404L, 269.1372L},    // 1985-06-21 00:00
        {1986, 365.5000L, 280.3533L, -23.0995L, 279.6213L},  // 1986-12-31 12:00
        {2001, 1.0000L, 281.5698L, -23.0126L, 100.7147L},    // 2001-01-01 00:00
        {2012, 228.6250L, 145.5104L, 13.7921L, 189.4182L},   // 2012-08-15 15:00
        {2026, 356.5000L, 270.6982L, -23.4335L, 271.0585L},  // 2026-12-22 12:00
        {2050, 266.7500L, 180.8343L, -0.3616L, 272.7814L},   // 2050-09-23 18:00
        {2079, 365.9583L, 281.3272L, -23.0189L, 85.5428L},   // 2079-12-31 23:00
        {2080, 92.0000L, 11.2128L, 4.8162L, 190.2777L},      // 2080-04-01 00:00
        {2150, 130.0000L, 46.9344L, 17.5576L, 227.7786L},    // 2150-05-10 00:00
        {1991, 1.0000L, 280.9378L, -23.0594L, 100.1449L},    // 1991-01-01 00:00
        {1996, 186.5000L, 103.8836L, 22.8258L, 102.7746L},   // 1996-07-04 12:00
    };
    for (const auto& c : cases) {
        const SunPosition sun = tracker::computeSun(c.dayOfYear, c.year);
        EXPECT_LT(angleBetween(sun.raDeg, c.ra), 0.1)
            << c.year << " day " << static_cast<double>(c.dayOfYear);
        EXPECT_NEAR(sun.decDeg, c.dec, 0.1)
            << c.year << " day " << static_cast<double>(c.dayOfYear);
        EXPECT_LT(angleBetween(sun.siderealDeg, c.sidereal), 0.1)
            << c.year << " day " << static_cast<double>(c.dayOfYear);
        EXPECT_GE(sun.raDeg, 0);
        EXPECT_LE(sun.raDeg, 360);
    }
}

Observation satelliteAt(long double lonDeg, long double latDeg, long double radiusEr) {
    Observation obs;
    obs.subLongitudeDeg = lonDeg;
    obs.subLatitudeDeg = latDeg;
    obs.radiusEr = radiusEr;
    return obs;
}

// Sun on the vernal point with Greenwich under it, so the angle between sun and
// satellite seen from the centre is the satellite's longitude.
const SunPosition vernalSun{};

TEST(IsEclipsed, CylindricalShadowLimits) {
    struct Case {
        long double lon, lat, radius;
        bool eclipsed;
    } cases[] = {
        // At two Earth radii the shadow begins 150 degrees from the sun.
        {151, 0, 2, true},
        {150, 0, 2, false},
        {-151, 0, 2, true},
        {0, 151 - 180, 2, false},
        // Day side: never, however far out.
        {0, 0, 1.0001L, false},
        {90, 0, 1.0001L, false},
        {-89, 0, 1e6L, false},
        {0, 60, 40, false},
        // Opposite the sun: always, just above the surface or far out.
        {180, 0, 1.0001L, true},
        {180, 0, 2, true},
        {-180, 0, 100, true},
        {0, 0, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracker::isEclipsed(satelliteAt(c.lon, c.lat, c.radius), vernalSun), c.eclipsed)
            << static_cast<double>(c.lon) << " " << static_cast<double>(c.lat) << " r "
            << static_cast<double>(c.radius);
    }
    // Opposite a sun off the equator.
    Observation obs = satelliteAt(180, -23.44L, 1.5L);
    SunPosition northernSun = vernalSun;
    northernSun.decDeg = 23.44L;
    EXPECT_TRUE(tracker::isEclipsed(obs, northernSun));
    obs.subLatitudeDeg = 23.44L;
    EXPECT_FALSE(tracker::isEclipsed(obs, northernSun));
}

TEST(ComputeIllumination, SineOfTheAngleBetweenSunAndAxis) {
    struct Case {
        long double sunRa, sunDec, axisRa, axisDec, illumination;
    } cases[] = {
        {0, 0, 90, 0, 1},                              // axis perpendicular to the sun
        {0, 0, 0, 90, 1},          {10, 0, 10, 0, 0},  // axis pointing at the sun
        {10, 0, 190, 0, 0},                            // and away from it
        {0, 23.44L, 0, 23.44L, 0}, {0, 0, 45, 0, 0.70710678L},
        {100, 20, 100, 50, 0.5L},  // 30 degrees apart
    };
    for (const auto& c : cases) {
        SunPosition sun;
        sun.raDeg = c.sunRa;
        sun.decDeg = c.sunDec;
        EXPECT_NEAR(tracker::computeIllumination(sun, {c.axisRa, c.axisDec}), c.illumination, 1e-7L)
            << static_cast<double>(c.axisRa);
    }
}

}  // namespace
