#include "astro/astro.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RectToPolar, QuadrantsAndAxes) {
    struct Case {
        long double x, y, angle, radius;
    } cases[] = {
        {0, 0, 90, 0},
        {-1, 0, -180, 1},
        {0, -2, -90, 2},
        {0, 3, 90, 3},
        {1, 0, 0, 1},
        {1, 1, 45, std::sqrt(2.0L)},
        {-1, 1, 135, std::sqrt(2.0L)},
        {-1, -1, -135, std::sqrt(2.0L)},
        {1, -1, -45, std::sqrt(2.0L)},
        {3, 4, 53.13010235415598L, 5},
    };
    for (const auto& c : cases) {
        astro::Polar p = astro::rectToPolar(c.x, c.y);
        // The conversion divides by degToRad, which is a little short of pi/180.
        EXPECT_NEAR(p.angleDeg, c.angle, 1e-9L)
            << static_cast<double>(c.x) << "," << static_cast<double>(c.y);
        EXPECT_NEAR(p.radius, c.radius, 1e-15L)
            << static_cast<double>(c.x) << "," << static_cast<double>(c.y);
    }
}

TEST(ArcSinArcCos, EndsOfTheRangeStayFinite) {
    const long double pi2 = 1.5707963267948966192L;
    EXPECT_NEAR(astro::arcSin(1), pi2, 1e-17L);
    EXPECT_NEAR(astro::arcSin(-1), -pi2, 1e-17L);
    EXPECT_NEAR(astro::arcCos(1), 0, 1e-17L);
    EXPECT_NEAR(astro::arcCos(-1), 2 * pi2, 1e-17L);
    EXPECT_NEAR(astro::arcSin(0.5L), pi2 / 3, 1e-17L);
    EXPECT_NEAR(astro::arcCos(0.5L), 2 * pi2 / 3, 1e-17L);
    EXPECT_NEAR(astro::arcCos(0), pi2, 1e-18L);
}

TEST(Power, ExpOfScaledLog) {
    EXPECT_NEAR(astro::power(8, 1.0L / 3), 2, 1e-17L);
    EXPECT_NEAR(astro::power(2, 10), 1024, 1e-14L);
    EXPECT_NEAR(astro::power(2.09704L, -2.0L / 3), 0.6103732943L, 1e-9L);
    EXPECT_NEAR(astro::power(4, 3.5L), 128, 1e-14L);
}

}  // namespace
