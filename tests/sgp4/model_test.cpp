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

}  // namespace
