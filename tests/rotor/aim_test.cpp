// The stop rule for a rotor's own coordinates.
#include "rotor/aim.hpp"

#include <gtest/gtest.h>

#include "tests/rotor/default_settings.hpp"

namespace {

using rotor::RotorLimits;

TEST(Aim, TurnFromTheStop) {
    rotor::RotorSettings s = rotortest::defaults();  // stop at 180
    struct Case {
        int stopAngle;
        long double azimuth, turn;
    };
    const Case cases[] = {
        {180, 180, 0},  {180, 181, 1},   {180, 0, 180},       {180, 360, 180}, {180, 179, 359},
        {-180, 0, 180}, {-180, 270, 90}, {0, 359.5L, 359.5L}, {90, 45, 315},
    };
    for (const auto& c : cases) {
        s.stopAngle = static_cast<std::int16_t>(c.stopAngle);
        EXPECT_DOUBLE_EQ(static_cast<double>(rotor::turnFromStop(s, c.azimuth)),
                         static_cast<double>(c.turn))
            << c.stopAngle << " " << static_cast<double>(c.azimuth);
    }
}

// Stop angle plus turn, moved by whole turns into the rotor's range.
TEST(Aim, RotorAzimuthWithinTheLimits) {
    rotor::RotorSettings s = rotortest::defaults();
    struct Case {
        const char* name;
        int stopAngle;
        RotorLimits limits;
        long double turn, expected;
    };
    const Case cases[] = {
        // -180..180, stop at south: 180 + turn lands one turn lower.
        {"south stop, 0 turn", 180, {-180, 180, 0, 90}, 0, 180},
        {"south stop, north", 180, {-180, 180, 0, 90}, 180, 0},
        {"south stop, west", 180, {-180, 180, 0, 90}, 90, -90},
        {"south stop, end", 180, {-180, 180, 0, 90}, 360, 180},
        // -180..450 with the stop at south: 180..450 as they are, beyond one turn lower.
        {"overlap, within", 180, {-180, 450, 0, 90}, 200, 380},
        {"overlap, beyond", 180, {-180, 450, 0, 90}, 300, 120},
        // 0..360 and the stop at north: the rule and the rotor agree.
        {"north stop", 0, {0, 360, 0, 90}, 90, 90},
        {"north stop, end", 0, {0, 360, 0, 90}, 360, 360},
        // A rotor of 0..350: 352 lies in its gap, nearer to 350 than to 0, 359 nearer to 0.
        {"gap near the top", 0, {0, 350, 0, 90}, 352, 350},
        {"gap near the bottom", 0, {0, 350, 0, 90}, 359, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.stopAngle = static_cast<std::int16_t>(c.stopAngle);
        EXPECT_DOUBLE_EQ(static_cast<double>(rotor::rotorAzimuth(s, c.limits, c.turn)),
                         static_cast<double>(c.expected));
    }
}

TEST(Aim, ElevationAndTurningRound) {
    RotorLimits limits{-180, 180, 0, 80};
    EXPECT_EQ(rotor::rotorElevation(limits, -0.5L), 0);
    EXPECT_EQ(rotor::rotorElevation(limits, 45), 45);
    EXPECT_EQ(rotor::rotorElevation(limits, 85), 80);
    EXPECT_FALSE(rotor::turnsRound(170, 179));
    EXPECT_FALSE(rotor::turnsRound(-90, 90));  // half a turn exactly is the short way
    EXPECT_TRUE(rotor::turnsRound(179, -179));
    EXPECT_TRUE(rotor::turnsRound(-179.5L, 179.5L));
}

}  // namespace
