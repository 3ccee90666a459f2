#include "tracker/model/orbit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "tests/astro/iau_sidereal.hpp"
#include "tracker/model/attitude.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/sgp4model.hpp"
#include "tracker/model/sun.hpp"

namespace {

using tracker::ElementSet;
using tracker::Observation;
using tracker::Station;

// Epoch 26100.5 is day 100.5 of 2026: 365 * 126 + floor(129 / 4) + 100.5.
constexpr long double epochDayNumber = 46122.5L;

ElementSet setAtPerigeeOnEpoch(long double incl, long double raan, long double ecc,
                               long double argp, long double meanMotion) {
    ElementSet s;
    s.name = "TEST";
    s.epoch = 26100.5L;
    s.inclinationDeg = incl;
    s.raanDeg = raan;
    s.eccentricity = ecc;
    s.argPerigeeDeg = argp;
    s.meanAnomalyDeg = 0;
    s.meanMotion = meanMotion;
    s.decayRate = 0;
    s.epochRev = 1234;
    return s;
}

long double semiMajorAxisEr(long double n) {
    return std::pow(n, -2.0L / 3) * 42220 / 6378.145L;
}

// Greenwich sidereal angle on the tracker's day-number scale.
long double greenwichDeg(long double dayNumber) {
    return std::fmod(98.2138L + 360.985647332099L * dayNumber, 360.0L);
}

long double wrap360(long double x) {
    x = std::fmod(x, 360.0L);
    return x < 0 ? x + 360 : x;
}

TEST(ComputePosition, PhaseOrbitNumberAndRadiusAlongTheOrbit) {
    const long double n = 2;
    const long double e = 0.7L;
    ElementSet set = setAtPerigeeOnEpoch(57, 100, e, 200, n);
    const long double a = semiMajorAxisEr(n);
    struct Case {
        long double orbits;  // since the perigee passage
        long double phase;
        int orbitNumber;
    } cases[] = {
        {0, 0.0L, 1234},
        {0.5L, 128.0L, 1234},
        {0.25L, 64.0L, 1234},
        {3.25L, 64.0L, 1237},
        {0.875L, 224.0L, 1234},
        // Before the perigee passage: in the orbit begun at the perigee before.
        {-0.25L, 192.0L, 1233},
        {-0.625L, 96.0L, 1233},
        {-1.25L, 192.0L, 1232},
        {-1.0L, 0.0L, 1233},
    };
    Station station;
    for (const auto& c : cases) {
        Observation obs = tracker::computePosition(set, station, epochDayNumber + c.orbits / n);
        EXPECT_NEAR(obs.phaseMa, c.phase, 1e-12L) << static_cast<double>(c.orbits);
        EXPECT_EQ(obs.orbitNumber, c.orbitNumber) << static_cast<double>(c.orbits);
    }
    Observation perigee = tracker::computePosition(set, station, epochDayNumber);
    EXPECT_NEAR(perigee.radiusEr, a * (1 - e), 1e-9L);
    EXPECT_EQ(perigee.heightKm, std::lround((a * (1 - e) - 1) * 6378.145L));
    // At perigee the argument of latitude is the argument of perigee:
    // sin(latitude) = sin i sin u.
    EXPECT_NEAR(perigee.subLatitudeDeg, -16.668999, 0.006);
    Observation apogee = tracker::computePosition(set, station, epochDayNumber + 0.25L);
    EXPECT_NEAR(apogee.radiusEr, a * (1 + e), 1e-6L);
}

TEST(ComputePosition, VelkaDayCountsFromItsOrigin) {
    ElementSet set = setAtPerigeeOnEpoch(57, 100, 0.1L, 0, 2);
    Station station;
    EXPECT_EQ(tracker::computePosition(set, station, 46122.5L).velkaDay, 46122 - 28451);
    EXPECT_EQ(tracker::computePosition(set, station, 28451.75L).velkaDay, 0);
    EXPECT_EQ(tracker::computePosition(set, station, 28450.5L).velkaDay,
              0);  // whole part toward zero
    EXPECT_EQ(tracker::computePosition(set, station, 28449.5L).velkaDay, -1);
}

// A satellite placed by its elements at a chosen point of the sky, and the
// look angles spherical geometry gives for it.
struct LookCase {
    const char* what;
    long double stationLat, stationLon;
    long double incl, ecc, argp, meanMotion;
    long double nodeFromSidereal;  // RAAN = local sidereal angle + this
    long double azimuth;           // < 0: not checked
    long double elevation;
    long double subLat, subLon;
};

TEST(ComputePosition, LookAnglesOfPlacedSatellites) {
    const long double r1 = semiMajorAxisEr(1);
    const LookCase cases[] = {
        // Equatorial orbit over an equatorial station: straight overhead.
        {"zenith equator", 0, 10, 0, 0, 0, 1, 0, -1, 90.0L, 0, 10},
        // Inclined orbit at its northernmost point over a station at 30 N.
        {"zenith 30N", 30, -45, 30, 0.1L, 90, 3, -90, -1, 90.0L, 30, -45},
        // 30 degrees east along the equator: elevation atan2(r cos 30 - 1, r sin 30).
        {"east", 0, 0, 0, 0, 0, 1, 30, 90.0L, 55.033228, 0, 30},
        // 20 degrees north on the station's meridian.
        {"north", 0, 0, 20, 0, 90, 1, -90, 360.0L, 66.553977, 20, 0},
        // 20 degrees south on the station's meridian.
        {"south", 40, 5, 20, 0, 90, 1, -90, 180.0L, 66.553977, 20, 5},
    };
    for (const auto& c : cases) {
        Station station;
        station.latitudeDeg = c.stationLat;
        station.longitudeDeg = c.stationLon;
        long double raan =
            wrap360(greenwichDeg(epochDayNumber) + c.stationLon + c.nodeFromSidereal);
        ElementSet set = setAtPerigeeOnEpoch(c.incl, raan, c.ecc, c.argp, c.meanMotion);
        Observation obs = tracker::computePosition(set, station, epochDayNumber);
        EXPECT_NEAR(obs.elevationDeg, c.elevation, 0.05 + 1e-9) << c.what;
        if (c.azimuth >= 0) {
            // Due north may come out as 0.0 or 360.0, depending on the last bit.
            long double off = std::fmod(std::fabs(obs.azimuthDeg - c.azimuth), 360.0L);
            EXPECT_NEAR(std::fmin(off, 360 - off), 0, 1e-9L) << c.what;
        }
        EXPECT_NEAR(obs.subLatitudeDeg, c.subLat, 0.005 + 1e-9) << c.what;
        EXPECT_NEAR(obs.subLongitudeDeg, c.subLon, 0.005 + 1e-9) << c.what;
        if (c.elevation == 90.0L) {
            EXPECT_EQ(obs.rangeKm, obs.heightKm) << c.what;
            long double r = semiMajorAxisEr(c.meanMotion) * (1 - c.ecc);
            EXPECT_EQ(obs.heightKm, std::lround((r - 1) * 6378.145L)) << c.what;
        }
    }
    // The geostationary-like case east of the station: range by the law of cosines.
    Station station;
    station.latitudeDeg = 0;
    station.longitudeDeg = 0;
    ElementSet set = setAtPerigeeOnEpoch(0, wrap360(greenwichDeg(epochDayNumber) + 30), 0, 0, 1);
    Observation obs = tracker::computePosition(set, station, epochDayNumber);
    EXPECT_NEAR(obs.rangeKm, 36834.676, 1.0);
    EXPECT_NEAR(obs.radiusEr, r1, 1e-12L);
    EXPECT_EQ(obs.heightKm, 35842);
}

TEST(ComputePosition, SubLongitudeStaysWithinHalfATurn) {
    Station station;
    station.latitudeDeg = 0;
    station.longitudeDeg = 0;
    for (long double lon : {-179.0L, -90.0L, 0.0L, 45.0L, 179.0L, 181.0L, 270.0L, 359.0L}) {
        ElementSet set =
            setAtPerigeeOnEpoch(0, wrap360(greenwichDeg(epochDayNumber) + lon), 0, 0, 1);
        Observation obs = tracker::computePosition(set, station, epochDayNumber);
        long double expected = lon > 180 ? lon - 360 : lon;
        EXPECT_NEAR(obs.subLongitudeDeg, expected, 0.005 + 1e-9) << static_cast<double>(lon);
        EXPECT_GE(obs.subLongitudeDeg, -180);
        EXPECT_LE(obs.subLongitudeDeg, 180);
    }
}

bool allFinite(const Observation& o) {
    return std::isfinite(o.azimuthDeg) && std::isfinite(o.elevationDeg) &&
           std::isfinite(o.phaseMa) && std::isfinite(o.subLongitudeDeg) &&
           std::isfinite(o.subLatitudeDeg) && std::isfinite(o.radiusEr);
}

TEST(ComputePosition, EveryLoadableElementSetGivesFiniteResults) {
    // Corners of what loading accepts: eccentricity 0..<1, mean motion 0<n<=50,
    // angles in range, any decay up to 1.0 and large negative decays.
    const long double eccs[] = {0, 0.7128L, 0.999999L, 0.99999999999L};
    const long double motions[] = {1e-30L, 1e-6L, 2.09704L, 16, 50};
    const long double decays[] = {0, 1.0L, -1e-6L, -0.5L, -1.7e38L, 1e-30L};
    const long double days[] = {29221.3L, 33291.07878L, 46381.8L, 65745.1L, 109575.9L};
    const long double latitudes[] = {-90, 0, 53.5L, 90};
    long double angles[] = {0, 90, 180, 360};
    int checked = 0;
    for (long double e : eccs)
        for (long double n : motions)
            for (long double decay : decays)
                for (long double d : days)
                    for (long double lat : latitudes)
                        for (long double angle : angles) {
                            ElementSet set;
                            set.epoch = 91053.11379L;
                            set.inclinationDeg = angle / 2;
                            set.raanDeg = angle;
                            set.eccentricity = e;
                            set.argPerigeeDeg = 360 - angle;
                            set.meanAnomalyDeg = angle;
                            set.meanMotion = n;
                            set.decayRate = decay;
                            set.epochRev = 2147483000;
                            set.attitude = tracker::SpinAxis{angle - 90, 45};
                            Station station;
                            station.latitudeDeg = lat;
                            station.longitudeDeg = -angle / 2;
                            Observation o = tracker::computePosition(set, station, d);
                            const tracker::SunPosition sun =
                                tracker::computeSun(angle + 1, 1980 + static_cast<int>(angle) / 3);
                            tracker::isEclipsed(o, sun);
                            ASSERT_TRUE(
                                std::isfinite(sun.raDeg) && std::isfinite(sun.decDeg) &&
                                std::isfinite(sun.siderealDeg) &&
                                std::isfinite(tracker::computeIllumination(sun, *set.attitude)));
                            const std::optional<long double> squint =
                                tracker::computeSquint(o.lineOfSight.azimuthDeg,
                                                       o.lineOfSight.elevationDeg, station, d, set);
                            ASSERT_TRUE(!squint || std::isfinite(*squint));
                            ASSERT_TRUE(allFinite(o))
                                << "e " << static_cast<double>(e) << " n " << static_cast<double>(n)
                                << " decay " << static_cast<double>(decay) << " day "
                                << static_cast<double>(d) << " lat " << static_cast<double>(lat)
                                << " angle " << static_cast<double>(angle);
                            EXPECT_GE(o.azimuthDeg, 0);
                            EXPECT_LE(o.azimuthDeg, 360);
                            EXPECT_GE(o.elevationDeg, -90);
                            EXPECT_LE(o.elevationDeg, 90);
                            EXPECT_GE(o.phaseMa, 0);
                            EXPECT_LE(o.phaseMa, 256);
                            ++checked;
                        }
    EXPECT_GT(checked, 0);
}

TEST(ComputePosition, PlausibleAgainstAnIndependentPropagator) {
    // The built-in set without decay on 22 February 1991, seen from 10 E 53.5 N.
    // Reference: python3-sgp4 (WGS72, no drag), its TEME position turned into
    // Earth-fixed axes by the mean sidereal angle, station on a sphere of 6378.145 km.
    ElementSet set;
    set.epoch = 91053.11379L;
    set.inclinationDeg = 56.83L;
    set.raanDeg = 109.09L;
    set.eccentricity = 0.7128L;
    set.argPerigeeDeg = 247.86L;
    set.meanAnomalyDeg = 26.43L;
    set.meanMotion = 2.09704L;
    set.epochRev = 2061;
    struct Case {
        int hourUtc;
        long double azimuth, elevation, range, height;
    } cases[] = {
        {12, 308.2L, 17.2L, 20703, 17016},
        {15, 72.0L, -0.8L, 26098, 20405},
        {19, 62.0L, 39.8L, 39804, 37782},
    };
    Station station;
    for (const auto& c : cases) {
        // Day 53 of 1991: 365 * 91 + 23 + 53.
        Observation obs = tracker::computePosition(set, station, 33291 + c.hourUtc / 24.0L);
        long double off = std::fmod(std::fabs(obs.azimuthDeg - c.azimuth), 360.0L);
        EXPECT_LT(std::fmin(off, 360 - off), 5) << c.hourUtc;
        EXPECT_NEAR(obs.elevationDeg, c.elevation, 5) << c.hourUtc;
        EXPECT_NEAR(obs.rangeKm, c.range, 0.05 * c.range) << c.hourUtc;
        EXPECT_NEAR(obs.heightKm, c.height, 0.05 * c.height) << c.hourUtc;
    }
}

TEST(ComputePosition, DecayedMeanMotionIsHeldFarOut) {
    // Mean motion 2 decaying by 0.01 per day reaches zero 200 days after the epoch.
    ElementSet set = setAtPerigeeOnEpoch(57, 100, 0.1L, 0, 2);
    set.decayRate = -0.01L;
    Station station;
    Observation obs = tracker::computePosition(set, station, epochDayNumber + 400);
    EXPECT_TRUE(allFinite(obs));
    EXPECT_GT(obs.radiusEr, 10000);
    EXPECT_GT(obs.heightKm, 60000000);
}

// An equatorial circular orbit at its perigee passage, its node placed a
// chosen angle east of Greenwich by an outside sidereal angle: the sub-satellite
// longitude shows which sidereal angle the tracker turns the Earth by.
TEST(ComputePosition, TurnsTheEarthByTheMeanSiderealAngle) {
    struct Case {
        long double epoch;         // YYDDD.ddd, mean anomaly 0: the perigee passage
        long double greenwichDeg;  // < 0: from the IAU 1982 expression
    };
    std::vector<Case> cases;
    // Day 0.0 of every year of the sun table, against its sidereal column.
    for (int year = 1987; year <= 2000; ++year) {
        cases.push_back({static_cast<long double>(year % 100) * 1000,
                         tracker::yearConstants(year).siderealAngleDeg});
    }
    for (long double epoch :
         {80001.0L, 85200.25L, 99365.9L, 5032.6L, 26358.75L, 50180.1L, 79365.5L}) {
        cases.push_back({epoch, -1});
    }
    Station station;
    station.longitudeDeg = 0;
    station.latitudeDeg = 0;
    for (const auto& c : cases) {
        ElementSet set = setAtPerigeeOnEpoch(0, 0, 0, 0, 1);
        set.epoch = c.epoch;
        const long double day = tracker::perigeeDayNumber(set);
        const long double greenwich =
            c.greenwichDeg >= 0 ? c.greenwichDeg : testsupport::iau1982GreenwichDeg(day);
        set.raanDeg = wrap360(greenwich + 40);
        Observation obs = tracker::computePosition(set, station, day);
        // 0.005 for the printed rounding; the table's values and the linear
        // angle part by up to 0.005 more.
        EXPECT_NEAR(obs.subLongitudeDeg, 40, 0.01L) << static_cast<double>(c.epoch);
    }
}

// Views of sets asked in turn (as the planner asks one set after another)
// are each what the set's own state gives, however the sets alternate: a
// low orbit, a resonant deep-space one and the low one changed by a hair.
TEST(ViewWithSgp4, SetsAskedInTurnEachSeeTheirOwnState) {
    ElementSet low = setAtPerigeeOnEpoch(51.6424L, 32.9776L, 0.0003646L, 28.7227L, 15.5419008L);
    low.epoch = 18020.89808844L;
    low.bstarPerEarthRadius = 0.38550e-4L;
    ElementSet molniya = setAtPerigeeOnEpoch(64.078L, 157.854L, 0.7027302L, 282.458L, 2.01383916L);
    molniya.epoch = 18020.23449352L;
    molniya.bstarPerEarthRadius = 0.21226e-2L;
    ElementSet nudged = low;
    nudged.meanAnomalyDeg = 1e-9L;
    Station station;
    station.longitudeDeg = 10;
    station.latitudeDeg = 53.5L;
    const ElementSet* order[] = {&low, &low, &molniya, &low, &nudged, &nudged, &molniya, &low};
    long double day = tracker::epochDayNumber(low);
    for (const ElementSet* set : order) {
        day += 0.013L;
        const auto state = sgp4::initialise(tracker::sgp4ElementsOf(*set));
        ASSERT_TRUE(std::holds_alternative<sgp4::Sgp4State>(state));
        const tracker::Sgp4View own =
            tracker::viewWithSgp4(std::get<sgp4::Sgp4State>(state), station, day);
        const tracker::Sgp4View asked = tracker::viewWithSgp4(*set, station, day);
        ASSERT_FALSE(own.error.has_value());
        ASSERT_FALSE(asked.error.has_value());
        EXPECT_EQ(asked.sighting.look.azimuthDeg, own.sighting.look.azimuthDeg);
        EXPECT_EQ(asked.sighting.look.elevationDeg, own.sighting.look.elevationDeg);
        EXPECT_EQ(asked.sighting.look.rangeKm, own.sighting.look.rangeKm);
        EXPECT_EQ(asked.sighting.subPoint.latitudeDeg, own.sighting.subPoint.latitudeDeg);
        EXPECT_EQ(asked.radiusKm, own.radiusKm);
    }
}

}  // namespace
