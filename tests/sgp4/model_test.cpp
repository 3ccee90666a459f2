// The model's edges beyond the verification set: sidereal time against
// worked examples, and the refusals for elements and moments no set can have.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <variant>

#include "sgp4/sgp4.hpp"
#include "tests/sgp4/two_line.hpp"

namespace {

constexpr double radPerTimeSecond = 2 * std::numbers::pi / 86400;

TEST(GreenwichMeanSidereal, WorkedExamples) {
    struct Case {
        double jd;
        int h, m;
        double s;
    } cases[] = {
        // J2000.0: the formula's constant term, 18h 41m 50.54841s
        {2451545.0, 18, 41, 50.54841},
        // Meeus, Astronomical Algorithms, examples 12.a and 12.b: 1987 April 10
        // at 0h and at 19h 21m UT
        {2446895.5, 13, 10, 46.3668},
        {2446896.30625, 8, 34, 57.0896},
    };
    for (const Case& c : cases) {
        const double expected = ((c.h * 60 + c.m) * 60 + c.s) * radPerTimeSecond;
        // a tenth of a millisecond of time
        EXPECT_NEAR(sgp4::greenwichMeanSiderealRad(c.jd), expected, 1e-4 * radPerTimeSecond)
            << c.jd;
    }
    // Before J2000 the angle stays in 0..2 pi.
    const double early = sgp4::greenwichMeanSiderealRad(2433282.5);
    EXPECT_GE(early, 0.0);
    EXPECT_LT(early, 2 * std::numbers::pi);
}

// The ISS of 21 January 2018, a set that works, changed one field at a time.
sgp4::Sgp4Elements iss() {
    return sgp4test::elementsFromTwoLines(
        "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992",
        "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614");
}

TEST(Initialise, RefusesElementsNoSetCanHave) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double sgp4::Sgp4Elements::*field;
        double value;
        sgp4::Sgp4Error error;
    } cases[] = {
        {"nan eccentricity", &sgp4::Sgp4Elements::eccentricity, nan, sgp4::Sgp4Error::invalidInput},
        {"infinite epoch", &sgp4::Sgp4Elements::epochJd, inf, sgp4::Sgp4Error::invalidInput},
        {"nan drag", &sgp4::Sgp4Elements::bstarPerEarthRadius, nan, sgp4::Sgp4Error::invalidInput},
        {"eccentricity 1", &sgp4::Sgp4Elements::eccentricity, 1.0,
         sgp4::Sgp4Error::eccentricityOutOfRange},
        {"negative eccentricity", &sgp4::Sgp4Elements::eccentricity, -0.001,
         sgp4::Sgp4Error::eccentricityOutOfRange},
        {"mean motion 0", &sgp4::Sgp4Elements::meanMotionRadPerMin, 0.0,
         sgp4::Sgp4Error::meanMotionNotPositive},
        {"negative mean motion", &sgp4::Sgp4Elements::meanMotionRadPerMin, -0.06,
         sgp4::Sgp4Error::meanMotionNotPositive},
        // 20 rev/day and e = 0.5: the perigee lies deep inside the Earth
        {"perigee inside", &sgp4::Sgp4Elements::eccentricity, 0.5, sgp4::Sgp4Error::decayed},
    };
    for (const Case& c : cases) {
        sgp4::Sgp4Elements e = iss();
        if (c.error == sgp4::Sgp4Error::decayed)
            e.meanMotionRadPerMin = 20 * 2 * std::numbers::pi / 1440;
        e.*c.field = c.value;
        const auto got = sgp4::initialise(e);
        ASSERT_TRUE(std::holds_alternative<sgp4::Sgp4Error>(got)) << c.what;
        EXPECT_EQ(std::get<sgp4::Sgp4Error>(got), c.error) << c.what;
    }
}

TEST(Propagate, RefusesMomentsThatAreNotNumbersOrTooFarOut) {
    const auto init = sgp4::initialise(iss());
    ASSERT_TRUE(std::holds_alternative<sgp4::Sgp4State>(init));
    const sgp4::Sgp4State& state = std::get<sgp4::Sgp4State>(init);
    for (double t : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), -2 * sgp4::maxMinutesFromEpoch}) {
        const sgp4::Sgp4Result r = sgp4::propagate(state, t);
        EXPECT_EQ(r.error, sgp4::Sgp4Error::invalidInput) << t;
        EXPECT_EQ(r.positionKm, (std::array<double, 3>{})) << t;
    }
    // A week ahead is an ordinary moment; the set decays long before the limit.
    EXPECT_EQ(sgp4::propagate(state, 7 * 1440).error, sgp4::Sgp4Error::none);
    EXPECT_NE(sgp4::propagate(state, sgp4::maxMinutesFromEpoch).error, sgp4::Sgp4Error::none);
}

// A resonant orbit's integrator carried on from call to call gives what
// starting from the epoch gives, to the last bit: moments forward, back,
// across the epoch and far out, for a 12-hour and a 24-hour orbit.
TEST(Propagate, CarriedResonanceStepsGiveTheSameBits) {
    struct Set {
        const char* name;
        const char* line1;
        const char* line2;
    } sets[] = {
        {"MOLNIYA 1-29", "1 07276U 74026A   18020.23449352 -.00000134  00000-0  21226-2 0  9996",
         "2 07276  64.0780 157.8540 7027302 282.4580  13.4840  2.01383916256001"},
        {"METEOSAT-10", "1 38552U 12035B   18021.19292303 -.00000005  00000-0  00000+0 0  9995",
         "2 38552   0.7429 347.2297 0001747 321.3616 267.4437  1.00275669 20202"},
    };
    const double moments[] = {0,    30,   719,  720,    721,   5000,  4999, 100000,
                              1500, -10,  -800, -20000, -700,  3.5e5, 3e5,  1e6,
                              -1e6, 1440, 1441, 2.5e4,  2.5e4, 12,    7e5,  -3};
    for (const Set& set : sets) {
        const auto init = sgp4::initialise(sgp4test::elementsFromTwoLines(set.line1, set.line2));
        ASSERT_TRUE(std::holds_alternative<sgp4::Sgp4State>(init)) << set.name;
        const sgp4::Sgp4State& state = std::get<sgp4::Sgp4State>(init);
        ASSERT_NE(state.irez, 0) << set.name;
        sgp4::ResonanceSteps steps;
        for (const double t : moments) {
            const sgp4::Sgp4Result fresh = sgp4::propagate(state, t);
            const sgp4::Sgp4Result carried = sgp4::propagate(state, t, &steps);
            ASSERT_EQ(fresh.error, carried.error) << set.name << " t " << t;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(fresh.positionKm[i], carried.positionKm[i]) << set.name << " t " << t;
                EXPECT_EQ(fresh.velocityKmPerS[i], carried.velocityKmPerS[i])
                    << set.name << " t " << t;
            }
        }
        // Both sides of the epoch were reached and kept, the epoch first.
        ASSERT_FALSE(steps.ahead.empty()) << set.name;
        ASSERT_FALSE(steps.behind.empty()) << set.name;
        EXPECT_EQ(steps.ahead.front().atime, 0.0) << set.name;
        EXPECT_EQ(steps.behind.back().atime, -720.0 * static_cast<double>(steps.behind.size() - 1))
            << set.name;
    }
}

}  // namespace
