/*
 * Checks the numeric helpers of namespace astro against hand-made tables, the C library and the
 * IAU 1982 sidereal angle from iau_sidereal.hpp. The tests share no state and can run in any
 * order. EXPECT_EQ compares long doubles in full precision, while EXPECT_NEAR first converts its
 * arguments to double. A tolerance below the spacing of doubles therefore demands the same double:
 * near 1.57 they lie 2.2e-16 apart, so 1e-17 allows no difference there.
 */
#include "astro/astro.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/astro/iau_sidereal.hpp"

namespace {

// Angles run from -180 up to but not including 180 in this table: the negative x axis gives -180.
// The origin has no direction, yet must give the fixed angle 90 with radius 0.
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

// The two parts must add up to the argument: -2.75 splits into -2 and -0.75, where rounding down
// would give -3 and 0.25.
TEST(WholeAndFractionalPart, TruncateTowardZeroAndKeepTheSign) {
    EXPECT_EQ(astro::wholePartOf(-2.75L), -2);
    EXPECT_EQ(astro::fractionOf(-2.75L), -0.75L);
    EXPECT_EQ(astro::wholePartOf(2.75L), 2);
    EXPECT_EQ(astro::fractionOf(2.75L), 0.75L);
}

TEST(Fsincos, MatchesTheLibraryFunctions) {
    for (long double x : {0.0L, 1e-12L, 0.5L, -1.2L, 3.14159265358979L, 100.0L, -2500.75L, 1.7e5L,
                          2.9e5L, 1e19L, 1e30L}) {
        astro::SineCosine sc = astro::fsincos(x);
        // Large arguments carry the coprocessor's reduction error, far below any printed digit.
        long double tolerance = 1e-18L + std::fabs(x) * 1e-19L;
        // The tolerance grows with the argument: about 2.9e-14 at 2.9e5, but 1 at 1e19 and 1e11 at
        // 1e30, where little more than a finite result is asked for.
        EXPECT_NEAR(sc.sine, std::sin(x), tolerance) << static_cast<double>(x);
        EXPECT_NEAR(sc.cosine, std::cos(x), tolerance) << static_cast<double>(x);
    }
    EXPECT_EQ(astro::fsincos(0).cosine, 1);
    EXPECT_FALSE(std::isfinite(astro::fsincos(INFINITY).sine));
}

// The result lies from 0 up to but not including 360, so 360 itself becomes 0. For -390 the
// remainder is -30, and one added turn gives 330.
TEST(Reduce360, WholeTurnsGoTheRemainderStaysInRange) {
    struct Case {
        long double x, expected;
    } cases[] = {
        {725, 5}, {360, 0}, {359.5L, 359.5L}, {-30, 330}, {-390, 330}, {0, 0}, {36000.25L, 0.25L},
    };
    for (const Case& c : cases)
        EXPECT_EQ(astro::reduce360(c.x), c.expected) << static_cast<double>(c.x);
    // A whole number of turns below zero leaves -0, which prints as 0.
    EXPECT_EQ(astro::reduce360(-720), 0);
    // EXPECT_EQ takes -0 and 0 as equal, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(astro::reduce360(-720)));
}

TEST(RoundHalfEvenTo, ExactHalvesGoToTheEvenNeighbour) {
    struct Case {
        long double x;
        int decimals;
        long double expected;
    } cases[] = {
        {2.5L, 0, 2},          {3.5L, 0, 4},         {-2.5L, 0, -2},    {-3.5L, 0, -4},
        {0.4999L, 0, 0},       {0.25L, 1, 0.2L},     {0.75L, 1, 0.8L},  {-0.125L, 2, -0.12L},
        {12.3456L, 2, 12.35L}, {359.96L, 1, 360.0L}, {1e30L, 1, 1e30L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(astro::roundHalfEvenTo(c.x, c.decimals), c.expected) << static_cast<double>(c.x);
    }
}

TEST(WholePartOf, TruncatesTowardZeroKeepingTheSign) {
    for (long double x : {0.0L, -0.0L, 0.3L, -0.3L, 0.7L, -0.7L, 2.5L, -2.5L, 3.5L, -3.5L, 1.0L,
                          -1.0L, 46378.999999L, -46378.5L, 1e25L, -1e25L, 0.49999999999999999L}) {
        EXPECT_EQ(astro::wholePartOf(x), std::trunc(x)) << static_cast<double>(x);
        // -0.3 must give -0, which the comparison above cannot tell from 0.
        EXPECT_EQ(std::signbit(astro::wholePartOf(x)), std::signbit(std::trunc(x)))
            << static_cast<double>(x);
        EXPECT_EQ(astro::fractionOf(x), x - std::trunc(x)) << static_cast<double>(x);
    }
}

// The shorter way round between two angles, in either order and any number of turns apart:
// 359.9995 and 0.0005 differ by 359.999, which folds to 0.001.
long double turnDifferenceDeg(long double a, long double b) {
    long double d = std::fmod(std::fabs(a - b), 360.0L);
    return std::fmin(d, 360 - d);
}

TEST(SiderealConstants, FollowTheIau1982MeanSiderealTime) {
    // Every 10.3 days from 1 January 1980 to the end of 2079, at varying times of day.
    for (long double day = 29221.0L; day < 65745.0L; day += 10.3L) {
        long double kit = astro::siderealOffsetDeg + astro::siderealRateDeg * day;
        ASSERT_LT(turnDifferenceDeg(kit, testsupport::iau1982GreenwichDeg(day)), 0.001L)
            << static_cast<double>(day);
    }
}

TEST(Kepler, SatisfiesTheEquationCloseToParabolic) {
    const long double eccentricities[] = {0,     0.5L,   0.7128L,   0.9L,
                                          0.99L, 0.999L, 0.999999L, 0.9999999999L};
    for (long double e : eccentricities) {
        // Steps of about pi/1000 run from -0.3 pi to 2.3 pi, past the perigee on both sides of a
        // full orbit. The residual of the equation is checked, not the root, so no reference
        // solution is needed.
        for (int k = -300; k <= 2300; ++k) {
            long double m = k * 0.0031416L;
            long double ev = astro::solveKepler(m, e);
            ASSERT_TRUE(std::isfinite(ev));
            EXPECT_NEAR(ev - e * std::sin(ev) - m, 0, 1e-9L)
                << "e " << static_cast<double>(e) << " M " << k;
        }
        // Many orbits away from the perigee passage.
        for (long double m : {1000.123L, -4321.5L, 123456.789L}) {
            long double ev = astro::solveKepler(m, e);
            EXPECT_NEAR(ev - e * std::sin(ev) - m, 0, 1e-8L) << "e " << static_cast<double>(e);
        }
    }
}

TEST(Kepler, KnownRootsAndTheCircularOrbit) {
    // Newton iterated to convergence in Python (double precision).
    EXPECT_NEAR(astro::solveKepler(0.5L, 0.7128L), 1.150871703034004L, 1e-12L);
    // Without eccentricity the equation reduces to E = M, and the result must match exactly.
    EXPECT_EQ(astro::solveKepler(1.25L, 0), 1.25L);
    EXPECT_EQ(astro::solveKepler(0, 0.999999L), 0);
}

TEST(Kepler, NonFiniteAnomalyReturns) {
    long double ev = astro::solveKepler(INFINITY, 0.5L);
    EXPECT_FALSE(std::isfinite(ev));  // and, above all, it returned
}

// Finite values beyond the range are held at the nearest end, but NaN and both infinities give 0.
// The limits have to be tested before a cast, since converting an out-of-range value to an integer
// is undefined in C++.
TEST(ToInt32, TruncatesAndHoldsAtTheEnds) {
    struct Case {
        long double x;
        std::int32_t expected;
    } cases[] = {
        {2.9L, 2},
        {-2.9L, -2},
        {-0.5L, 0},
        {2147483646.9L, 2147483646},
        {2147483647.5L, INT32_MAX},
        {3e9L, INT32_MAX},
        {-2147483647.9L, -2147483647},
        {-2147483648.5L, INT32_MIN},
        {-3e9L, INT32_MIN},
        {NAN, 0},
        {INFINITY, 0},
        {-INFINITY, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(astro::toInt32(c.x), c.expected) << static_cast<double>(c.x);
    }
}

// The day of the year counts from 1, so 1 March is 31 + 28 + 1 = 60 in 2023 and 61 in 2024.
TEST(Calendar, MonthLengthsAndDaysOfTheYear) {
    // Counted by hand from the calendar; 1900 is a leap year on the day-number
    // scale, 2100 is none.
    struct Case {
        int year, month, day;
        int monthLength, dayOfYear, yearLength;
    } cases[] = {
        {2023, 1, 31, 31, 31, 365},   {2023, 2, 28, 28, 59, 365},   {2024, 2, 29, 29, 60, 366},
        {2023, 3, 1, 31, 60, 365},    {2024, 3, 1, 31, 61, 366},    {2024, 4, 30, 30, 121, 366},
        {2023, 12, 31, 31, 365, 365}, {2024, 12, 31, 31, 366, 366}, {2000, 2, 29, 29, 60, 366},
        {1900, 2, 29, 29, 60, 366},   {2100, 2, 28, 28, 59, 365},   {2100, 12, 31, 31, 365, 365},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(astro::daysInMonth(c.year, c.month), c.monthLength) << c.year << "-" << c.month;
        EXPECT_EQ(astro::dayOfYear(c.year, c.month, c.day), c.dayOfYear)
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(astro::daysInYear(c.year), c.yearLength) << c.year;
    }
}

}  // namespace
