/*
 * Checks the attitude conversion from its smallest steps up to the full transform. Text lines
 * become orbital elements through findFieldValue and readElements, while the angle helpers and
 * daysFromEpoch are tried on their own. transformAttitude then gets elements built directly in the
 * tables, with a date and an orientation, so its results do not depend on how data set text is
 * read. Where a lookup may come back empty or a transform may be refused, an ASSERT ends the test
 * before the value is used.
 */
#include "attitude/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using attitude::AttitudeInput;
using attitude::EpochElements;
using attitude::TransformResult;
using attitude::TransformStatus;

// Angles compared on the circle, so that 0 and 360 are the same.
::testing::AssertionResult sameAngle(long double actual, long double expected, long double tol) {
    // The remainder drops whole turns, and a gap above 180 is then measured the other way round:
    // 359.9 against 0.1 differs by 359.8, which becomes 0.2.
    long double diff = std::fmod(std::fabs(actual - expected), 360.0L);
    if (diff > 180)
        diff = 360 - diff;
    // A nan in either angle makes both comparisons false, so it ends as a failure and never as a
    // match.
    if (diff <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << static_cast<double>(actual) << " is not " << static_cast<double>(expected);
}

// The first dot is looked for in the whole argument, directories included: sub.d/ao13 ends at the
// dot of its directory and gives sub.SAT, and ../x leaves nothing in front of the ending. Letter
// case and a slash before the dot are kept.
TEST(FileNameFromArgument, KeepsTheTextBeforeTheFirstDotCutToEight) {
    struct Case {
        const char* argument;
        const char* file;
    } cases[] = {
        {"ao13", "ao13.SAT"},       {"ao13.dat", "ao13.SAT"},
        {"oscar.13x", "oscar.SAT"}, {"verylongname", "verylong.SAT"},
        {"../x", ".SAT"},           {"sub.d/ao13", "sub.SAT"},
        {"AO13.SAT", "AO13.SAT"},   {"x/y.z", "x/y.SAT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attitude::fileNameFromArgument(c.argument), c.file) << c.argument;
}

// Fills the lines from the top; those not given stay as DataSetLines sets them up. The index is
// not checked, so a list must not hold more texts than there are lines.
attitude::DataSetLines linesOf(std::initializer_list<const char*> texts) {
    attitude::DataSetLines lines;
    std::size_t k = 0;
    for (const char* t : texts) lines.lines[k++] = t;
    return lines;
}

TEST(FindFieldValue, TakesTheOwnLineFirstAndSearchesAllTwelveOtherwise) {
    // Lines 3 and 4 swapped.
    auto lines = linesOf({"SATELLITE:        AO-13", "EPOCH TIME:       91053.11379",
                          "RA OF NODE:       120.5", "INCLINATION:      57.25",
                          "ECCENTRICITY:     0.6", "ARG OF PERIGEE:   200", "MEAN ANOMALY:     3",
                          "MEAN MOTION:      2.097", "DECAY RATE:       0", "EPOCH REV:        1",
                          "ALON:             180", "ALAT:             0"});
    auto el = attitude::readElements(lines);
    ASSERT_TRUE(el.has_value());
    // Compared without a tolerance: the reader must give the same long double as the compiler does
    // for the literal. The L suffix matters, because 91053.11379 as a plain double is a different
    // value.
    EXPECT_EQ(el->epoch, 91053.11379L);
    EXPECT_EQ(el->inclinationDeg, 57.25L);
    EXPECT_EQ(el->raanDeg, 120.5L);
    EXPECT_EQ(el->eccentricity, 0.6L);
    EXPECT_EQ(el->argPerigeeDeg, 200);
    EXPECT_EQ(el->meanMotion, 2.097L);
    EXPECT_FALSE(attitude::findFieldValue(lines, 13).has_value());  // no AA line at all
}

// The value is cut out of its line as the tracker and the rotor utility do:
// only a blank or a tab behind the colon goes with the label.
TEST(FindFieldValue, CutsTheValueByTheKitsOneRule) {
    struct Case {
        const char* line;  // line 2
        std::optional<long double> epoch;
    } cases[] = {
        {"EPOCH TIME:       85037.07679380", 85037.07679380L},
        {"EPOCH TIME:85037.07679380", 85037.07679380L},  // no blank: the 8 stays
        {"EPOCH TIME:\t85037.5", 85037.5L},
        {"EPOCH TIME: 85037.5 ", 85037.5L},  // a lone trailing blank goes
        {"EPOCH TIME: 85037.5  ", std::nullopt},
        {"EPOCH TIME: 85037 .5", std::nullopt},
        {"EPOCH TIME:", std::nullopt},
        {"EPOCH TIME: x85037.5", std::nullopt},
    };
    for (const auto& c : cases) {
        // Only three lines are filled, with the tested one in its own place, so each outcome comes
        // from how the value is cut and not from a search elsewhere.
        auto lines = linesOf({"SATELLITE:        AO-13", c.line, "INCLINATION:      57.25"});
        auto value = attitude::findFieldValue(lines, 2);
        // Both sides must agree on whether there is a value at all before either optional is read.
        ASSERT_EQ(value.has_value(), c.epoch.has_value()) << c.line;
        if (value) {
            EXPECT_EQ(*value, *c.epoch) << c.line;
        }
    }
}

TEST(FindFieldValue, RejectsWhatIsNoNumber) {
    auto lines = linesOf({"SATELLITE:        AO-13", "EPOCH TIME:       91053.11379",
                          "INCLINATION:      57.25  ", "RA OF NODE:       120.5",
                          "ECCENTRICITY:     0.6", "ARG OF PERIGEE:   200", "MEAN ANOMALY:     3",
                          "MEAN MOTION:      2.097", "DECAY RATE:       0", "EPOCH REV:        1",
                          "ALON:             180", "ALAT:             0"});
    EXPECT_FALSE(attitude::findFieldValue(lines, 3).has_value());  // two trailing blanks
    EXPECT_TRUE(attitude::findFieldValue(lines, 4).has_value());
    // One unreadable field is enough to refuse the whole set, although the other lines are in
    // order.
    EXPECT_FALSE(attitude::readElements(lines).has_value());
}

TEST(Normalize360, BringsAnglesIntoOneTurn) {
    // Both ends of the range are valid results: 0 stays 0 and 360 stays 360, while -720 comes out
    // as 0. Other values move by whole turns, such as 725 - 720 = 5 and -370 + 720 = 350.
    struct Case {
        long double in, out;
    } cases[] = {{0, 0}, {360, 360}, {360.5L, 0.5L}, {725, 5}, {-10, 350}, {-720, 0}, {-370, 350}};
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(attitude::normalize360(c.in)), static_cast<double>(c.out),
                    1e-9)
            << static_cast<double>(c.in);
    }
    // Far beyond one turn it must still end, and inside the range.
    long double far = attitude::normalize360(-1e30L);
    // Adding 360 again and again would take more than 10^27 rounds from -1e30. Only the range is
    // checked, as the exact angle has no meaning at that size.
    EXPECT_GE(far, 0);
    EXPECT_LE(far, 360);
}

// The ends matter because the common arctangent form, x / sqrt(1 - x*x), divides by zero at 1 and
// -1.
TEST(ArcSineAndArcCosine, CoverTheWholeRange) {
    const long double halfPi = 1.5707963267948966L;
    EXPECT_NEAR(static_cast<double>(attitude::arcSine(1)), static_cast<double>(halfPi), 1e-15);
    EXPECT_NEAR(static_cast<double>(attitude::arcSine(-1)), static_cast<double>(-halfPi), 1e-15);
    // This is pi/6, which the arc cosine check takes away from the program's own pi/2. That
    // constant lies about 4.8e-14 above the true one, far more than the tolerance of 1e-15, so
    // changing it to the exact value in the code under test would fail the check.
    EXPECT_NEAR(static_cast<double>(attitude::arcSine(0.5L)), 0.5235987755982988, 1e-15);
    // pi/2 - pi/6 with this program's pi/2, 1.570796326794945.
    EXPECT_NEAR(static_cast<double>(attitude::arcCosine(0.5L)),
                1.570796326794945 - 0.5235987755982988, 1e-15);
    // A rounding step beyond 1 is still a value, never nan.
    EXPECT_NEAR(static_cast<double>(attitude::arcSine(1 + 1e-17L)), static_cast<double>(halfPi),
                1e-15);
}

TEST(DaysFromEpoch, CountsMonthsLeapDaysAndYears) {
    // An epoch reads as two year digits, the day of the year and its fraction, with 1 January as
    // day 1; the year field counts from 1900. For 93100.25 and 11 May 1991, 6:00, the date is day
    // 131.25, which is 31 days past 100.25, less 365 + 366 for the two years between: -700. For
    // 18020.5 and 25 February 2019, 6:00, it is 56.25 - 20.5 + 365 = 400.75.
    struct Case {
        long double epoch;
        int day, month, year;
        long double utc, days;
        const char* what;
    } cases[] = {
        {91053.5L, 22, 2, 91, 12, 0, "the epoch itself"},
        {91053.5L, 1, 1, 91, 0, -52.5L, "1 January 1991, 0:00"},
        {91053.5L, 1, 0, 91, 0, -52.5L, "month 0 counts like January"},
        {92100.0L, 1, 3, 92, 0, -39, "1 March of a leap year is day 61"},
        {92100.0L, 9, 13, 92, 6, -98.75L,
         "month 13: no days before it, no day of month, a leap day"},
        {93100.25L, 11, 5, 91, 6, -700, "two years back, across the leap year 1992"},
        {93001.0L, 1, 1, 92, 0, -366, "one year before an epoch after a leap year"},
        {18020.5L, 25, 2, 119, 6, 400.75L, "into 2019 from an epoch of 2018"},
        {5001.0L, 1, 1, 104, 0, -366, "2004 is a leap year too"},
    };
    for (const auto& c : cases) {
        // The table holds plain int and the input 16-bit fields, hence the casts; the values used
        // here fit without loss.
        AttitudeInput in;
        in.day = static_cast<std::int16_t>(c.day);
        in.month = static_cast<std::int16_t>(c.month);
        in.year = static_cast<std::int16_t>(c.year);
        in.utcHours = c.utc;
        EXPECT_NEAR(static_cast<double>(attitude::daysFromEpoch(c.epoch, in)),
                    static_cast<double>(c.days), 1e-9)
            << c.what;
    }
}

TEST(DaysFromEpoch, EndsForAnyEpochAndYear) {
    AttitudeInput in;
    // The two ends of the 16-bit year are paired with epochs of huge size. Only an end to the
    // calculation and a finite result are asked for, as such dates have no meaningful day count.
    in.year = 32767;
    EXPECT_TRUE(std::isfinite(attitude::daysFromEpoch(1e37L, in)));
    in.year = -32768;
    EXPECT_TRUE(std::isfinite(attitude::daysFromEpoch(-1e37L, in)));
}

// One row of the transform table. The rows are filled by position, so a change in the member order
// of EpochElements or TransformResult changes their meaning without a compile error, as nearly all
// members are plain numbers.
struct TransformCase {
    EpochElements el;
    int day, month, year;
    long double utc, alon, alat;
    TransformResult expected;
    const char* what;
};

// The first rows can be followed by hand. With the argument of perigee at 180, the perigee lies at
// the descending node, half a turn from the node at 100, so an axis along it has AA 280 and DA 0.
// In the third row the axis is 45 degrees before the node: AA is 10 + atan(cos 57 * tan(-45)),
// about 10 - 28.57 = -18.57, which becomes 341.43.
TEST(TransformAttitude, AgreesWithTheAxisTurnedByRotationMatrices) {
    // Expected values from tests/fixtures/attitude/reference.py (vector rotation),
    // and for the first two from the worked examples of the attitude conversion.
    const TransformCase cases[] = {
        {{91053.5L, 57, 100, 0.7L, 180, 2.05L},
         22,
         2,
         91,
         12,
         0,
         0,
         {0, 0, 280, 0},
         "at the epoch, axis to perigee at the descending node"},
        {{91053.5L, 57, 100, 0.7L, 180, 2.05L},
         22,
         2,
         91,
         12,
         180,
         0,
         {180, 0, 100, 0},
         "at the epoch, axis to apogee at the ascending node"},
        {{91053.5L, 57, 10, 0.7L, 0, 2.05L},
         22,
         2,
         91,
         12,
         315,
         0,
         {315, 0, 341.425563902L, -36.372297111L},
         "at the epoch, AA below 0 brought into one turn"},
        {{91053.5L, 57, 100, 0.7L, 180, 2.05L},
         1,
         1,
         91,
         0,
         200,
         10,
         {200.548817671L, 3.789691741L, 108.241047908L, 19.252492966L},
         "52.5 days before the epoch"},
        {{18020.5L, 98.5L, 250.25L, 0.001L, 90, 14.2L},
         25,
         2,
         119,
         6,
         30,
         -20,
         {318.325825034L, -37.568610646L, 294.617668796L, 42.505327369L},
         "a low orbit, 400.75 days after the epoch"},
        {{93100.25L, 63.4L, 300, 0.72L, 270, 2.006L},
         11,
         5,
         91,
         6,
         120,
         45,
         {151.318781492L, -16.023822120L, 353.543099559L, 39.077320561L},
         "a Molniya orbit, 700 days before the epoch"},
    };
    for (const auto& c : cases) {
        AttitudeInput in;
        in.alonDeg = c.alon;
        in.alatDeg = c.alat;
        in.day = static_cast<std::int16_t>(c.day);
        in.month = static_cast<std::int16_t>(c.month);
        in.year = static_cast<std::int16_t>(c.year);
        in.utcHours = c.utc;
        TransformResult r;
        // A refused transform would leave nothing to compare in r, so the test stops here with the
        // name of the case.
        ASSERT_EQ(attitude::transformAttitude(c.el, in, r), TransformStatus::Ok) << c.what;
        EXPECT_TRUE(sameAngle(r.alonDeg, c.expected.alonDeg, 1e-7L)) << c.what;
        EXPECT_NEAR(static_cast<double>(r.alatDeg), static_cast<double>(c.expected.alatDeg), 1e-7)
            << c.what;
        EXPECT_TRUE(sameAngle(r.aaDeg, c.expected.aaDeg, 1e-7L)) << c.what;
        EXPECT_NEAR(static_cast<double>(r.daDeg), static_cast<double>(c.expected.daDeg), 1e-7)
            << c.what;
        // The circle comparison would take -18.57 for 341.43, so the range of both angles needs a
        // check of its own.
        for (long double v : {r.alonDeg, r.aaDeg}) {
            EXPECT_GE(v, 0) << c.what;
            EXPECT_LE(v, 360) << c.what;
        }
    }
}

// Singular stands for a geometry without a unique answer, Invalid for elements that describe no
// usable closed orbit. In an equatorial orbit sin i is 0 and there is no node to count from; at a
// celestial pole the right ascension is undefined. At eccentricity 1 the factor 1 - e*e becomes 0.
TEST(TransformAttitude, RefusesWhatWouldDivideByZero) {
    struct Case {
        EpochElements el;
        long double alon, alat;
        TransformStatus status;
        const char* what;
    } cases[] = {
        {{91053.5L, 0, 100, 0.7L, 180, 2.05L},
         180,
         0,
         TransformStatus::Singular,
         "equatorial orbit"},
        {{91053.5L, 180, 100, 0.7L, 180, 2.05L},
         180,
         0,
         TransformStatus::Singular,
         "retrograde equatorial orbit"},
        // With the perigee at the node, ALON 90 and ALAT 90 - i point to the celestial north pole.
        {{91053.5L, 57, 100, 0.7L, 0, 2.05L},
         90,
         33,
         TransformStatus::Singular,
         "axis at the pole"},
        {{91053.5L, 57, 100, 0.7L, 0, 2.05L},
         270,
         -33,
         TransformStatus::Singular,
         "axis at the south pole"},
        {{91053.5L, 57, 100, 1, 0, 2.05L}, 0, 0, TransformStatus::Invalid, "eccentricity 1"},
        {{91053.5L, 57, 100, 0.7L, 0, -2}, 0, 0, TransformStatus::Invalid, "negative mean motion"},
    };
    for (const auto& c : cases) {
        AttitudeInput in;
        in.alonDeg = c.alon;
        in.alatDeg = c.alat;
        // 22 February 1991, 12:00, is the epoch 91053.5 itself, so no time passes and the axis
        // stays exactly where the case puts it.
        in.day = 22;
        in.month = 2;
        in.year = 91;
        in.utcHours = 12;
        // Recognisable start values show whether a refusal has written to the result.
        TransformResult r{1, 2, 3, 4};
        EXPECT_EQ(attitude::transformAttitude(c.el, in, r), c.status) << c.what;
        EXPECT_EQ(r.alonDeg, 1) << c.what << ": the result is left alone";
    }
}

}  // namespace
