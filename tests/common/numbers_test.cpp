/*
 * Checks rounding and number text on hand-picked values: whole-number rounding with exact halves
 * on both sides of zero, then fixed-point text with a given count of decimals. The halves are ones
 * binary holds exactly, so they are real ties and not near misses.
 */
#include "common/numbers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(RoundHalfEven, ExactHalvesGoToTheEvenNeighbour) {
    struct Case {
        long double x, rounded;
    } cases[] = {{0.5L, 0},   {1.5L, 2},     {2.5L, 2},  {-0.5L, 0},  {-1.5L, -2},
                 {63.5L, 64}, {127.5L, 128}, {0.49L, 0}, {-2.51L, -3}};
    for (const auto& c : cases) EXPECT_EQ(common::roundHalfEven(c.x), c.rounded) << (double)c.x;
    // Binary-exact quarters: 0.125 lies exactly between 0.12 and 0.13.
    EXPECT_EQ(common::formatFixed(0.125L, 2), "0.12");
    // 0.375 is 3/8, so 37.5 hundredths is a true tie as well, but it goes up to the even 38.
    EXPECT_EQ(common::formatFixed(0.375L, 2), "0.38");
}

TEST(FormatFixed, PrintsFixedPointWithoutExponentOrNegativeZero) {
    struct Case {
        long double x;
        int decimals;
        const char* text;
    } cases[] = {
        {12.346L, 2, "12.35"},
        {-12.346L, 2, "-12.35"},
        {0, 2, "0.00"},
        {-0.04L, 1, "0.0"},  // rounds to zero: no minus sign
        {-0.0L, 1, "0.0"},
        {0.05L, 2, "0.05"},
        {-0.7L, 1, "-0.7"},
        {359.96L, 1, "360.0"},
        {180, 3, "180.000"},
        {-3, 0, "-3"},
        {2061, 0, "2061"},
        {1e20L, 1, "100000000000000000000.0"},
        {123.456789012345L, 9, "123.456789012"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::formatFixed(c.x, c.decimals), c.text) << (double)c.x;
    }
    // Not-a-number and infinity print as zero with the decimals asked for.
    EXPECT_EQ(common::formatFixed(std::numeric_limits<long double>::quiet_NaN(), 1), "0.0");
    EXPECT_EQ(common::formatFixed(std::numeric_limits<long double>::infinity(), 0), "0");
}

}  // namespace
