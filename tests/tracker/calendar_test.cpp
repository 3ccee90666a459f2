/*
 * Checks the calendar arithmetic that turns a local clock reading and a time zone into a UTC date,
 * a day of the year and a continuous day number, and an element set's epoch into the day number of
 * its perigee. Most readings are built by clockAt, which goes through clockReadingFrom so that the
 * day fraction is filled in as for a real reading. The time zone is the number of hours added to
 * local time to get UTC, so a clock on UTC+1 has -1. Clock and epoch share one day scale, which
 * lets their results be compared directly.
 */
#include "tracker/model/calendar.hpp"

#include <gtest/gtest.h>

namespace {

using tracker::ClockReading;

// Takes the route through clockReadingFrom because setting hour and minute on a ClockReading by
// hand would leave dayFraction unfilled. Fields not named here keep their defaults.
ClockReading clockAt(int year, int month, int day, int hour = 0, int minute = 0) {
    return tracker::clockReadingFrom(
        {.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

TEST(Calendar, LeapYears) {
    // The century years matter most: 2000 and 2400 divide by 400 and are leap years, 2100 and 2200
    // are not, so a plain test for division by 4 would fail on them.
    struct Case {
        int year;
        bool leap;
    } cases[] = {{1980, true},  {1981, false}, {1990, false}, {1996, true}, {2000, true},
                 {2001, false}, {2024, true},  {2079, false}, {2096, true}, {2100, false},
                 {2104, true},  {2200, false}, {2400, true}};
    for (const auto& c : cases) EXPECT_EQ(tracker::isLeapYear(c.year), c.leap) << c.year;
}

TEST(Calendar, DayNumbersOfKnownDates) {
    // Hand-counted on the scale 365 * (Y - 1900) + floor((Y - 1897) / 4) + day of year;
    // the dates after 2079 are counted on from there with Python's datetime.
    struct Case {
        // For 1 January 1980 the scale gives 365 * 80 + floor(83 / 4) + 1 = 29200 + 20 + 1 =
        // 29221. It cannot be carried past February 2100 unchanged: for 1 January 2101 it would
        // give 73417, one too many, as it counts a leap day in 2100.
        int year, month, day, hour, timeZone;
        long double dayNumber;
    } cases[] = {
        {1980, 1, 1, 0, 0, 29221},
        {2000, 1, 1, 0, 0, 36526},
        {2000, 3, 1, 0, 0, 36586},
        {2001, 1, 1, 0, 0, 36892},
        {2000, 2, 29, 0, 0, 36585},
        {2001, 3, 1, 0, 0, 36951},
        {1991, 1, 1, 12, 0, 33239.5L},
        // The local clock at 1:00 on a clock one hour ahead of UTC.
        {1980, 1, 1, 1, -1, 29221},
        // Past 2079 the day number keeps counting instead of wrapping in 16 bits.
        {2080, 1, 1, 0, 0, 65746},
        {2101, 1, 1, 0, 0, 73416},
        {2200, 1, 1, 0, 0, 109575},
    };
    for (const auto& c : cases) {
        // The tolerance of 1e-9 day is about 0.09 milliseconds, far below the clock's hundredths
        // of a second.
        EXPECT_NEAR(tracker::dayNumber(clockAt(c.year, c.month, c.day, c.hour), c.timeZone),
                    c.dayNumber, 1e-9L)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Calendar, DayOfYearCountsTheLeapDay) {
    // The count starts at 1, not 0: 1 March 2000 is 31 + 29 + 1 = 61. The time of day is added as
    // a fraction, so 18:00 on day 365 gives 365.75.
    EXPECT_NEAR(tracker::dayOfYear(clockAt(2000, 3, 1), 0), 61, 1e-12L);
    EXPECT_NEAR(tracker::dayOfYear(clockAt(2000, 2, 29), 0), 60, 1e-12L);
    EXPECT_NEAR(tracker::dayOfYear(clockAt(2001, 3, 1), 0), 60, 1e-12L);
    EXPECT_NEAR(tracker::dayOfYear(clockAt(2100, 3, 1), 0), 60, 1e-12L);
    EXPECT_NEAR(tracker::dayOfYear(clockAt(2026, 12, 31, 18), 0), 365.75L, 1e-12L);
}

TEST(Calendar, DayNumberIsContinuousAcrossTheTurnOfTheYear) {
    // 31 December 23:30 UTC and the same moment read as 1 January 0:30 on UTC+1.
    long double utc = tracker::dayNumber(clockAt(1999, 12, 31, 23, 30), 0);
    // The zone moves this reading back into the old year, so the year change must be undone along
    // with the hour.
    long double local = tracker::dayNumber(clockAt(2000, 1, 1, 0, 30), -1);
    EXPECT_NEAR(utc, local, 1e-9L);
    // Pins the absolute value too, since two equally wrong results would pass the comparison
    // above.
    EXPECT_NEAR(utc, 36525.0L + 23.5L / 24, 1e-9L);
    // A local time zone far beyond a day keeps the scale continuous as well.
    EXPECT_NEAR(tracker::dayNumber(clockAt(2026, 3, 1), 48),
                tracker::dayNumber(clockAt(2026, 3, 3), 0), 1e-9L);
}

TEST(Calendar, PerigeeDayNumber) {
    // The epoch is written YYDDD.fraction, with the day of the year counted from 1. 26100.5 is day
    // 100.5 of 2026, day number 46122.5; a mean anomaly of 180 at 2 revolutions a day takes off
    // 180 / (2 * 360) = 0.25, leaving 46122.25. The mean motion is a divisor, so the rows without
    // a perigee term still set it to 1.
    struct Case {
        long double epoch, meanAnomaly, meanMotion;
        long double expected;
    } cases[] = {
        // Without the perigee term an epoch equals the clock's day number of that moment.
        {1001.0L, 0, 1, 36892},
        {1.0L, 0, 1, 36526},
        {79001.0L, 0, 1, 65381},  // YY 79 is 2079
        {80001.0L, 0, 1, 29221},  // YY 80 is 1980
        // Day 53.11379 of 1991, less 26.43 / (2.09704 * 360) days from perigee.
        {91053.11379L, 26.43L, 2.09704L, 33291.0787803L},
        // Half an orbit back from a mean anomaly of 180.
        {26100.5L, 180, 2, 46122.25L},
    };
    for (const auto& c : cases) {
        tracker::ElementSet set;
        set.epoch = c.epoch;
        set.meanAnomalyDeg = c.meanAnomaly;
        set.meanMotion = c.meanMotion;
        EXPECT_NEAR(tracker::perigeeDayNumber(set), c.expected, 1e-6L)
            << static_cast<double>(c.epoch);
    }
}

TEST(Calendar, BuiltInSetPerigeeToFiveDecimals) {
    tracker::ElementSet set;
    set.epoch = 91053.11379L;
    set.meanAnomalyDeg = 26.43L;
    set.meanMotion = 2.09704L;
    // The same elements as in the table above, held to half a unit of the fifth decimal.
    EXPECT_NEAR(tracker::perigeeDayNumber(set), 33291.07878L, 0.000005L);
}

TEST(Calendar, UtcDateRolls) {
    // The hour after adding the zone may be negative, and the day must then be rounded down, not
    // towards zero: 10 - 100 = -90 hours is four days back plus 6 hours, so 30 December becomes 26
    // December, 6:00. The row with 24 * 366 hours passes a whole year of 365 days and lands on 2
    // January.
    struct Case {
        int year, month, day, hour, timeZone;
        int utcYear, utcMonth, utcDay, utcHour;
    } cases[] = {
        {2001, 3, 1, 0, -1, 2001, 2, 28, 23},
        {2000, 3, 1, 0, -1, 2000, 2, 29, 23},
        {2001, 2, 28, 23, 1, 2001, 3, 1, 0},
        {2000, 2, 28, 23, 1, 2000, 2, 29, 0},
        {2026, 12, 31, 23, 1, 2027, 1, 1, 0},
        {2027, 1, 1, 0, -1, 2026, 12, 31, 23},
        {2026, 4, 30, 23, 1, 2026, 5, 1, 0},
        {2026, 5, 1, 0, -1, 2026, 4, 30, 23},
        {2026, 7, 15, 7, -1, 2026, 7, 15, 6},
        {2026, 7, 15, 23, 0, 2026, 7, 15, 23},
        {2026, 7, 15, 0, 0, 2026, 7, 15, 0},
        {2026, 7, 15, 0, 23, 2026, 7, 15, 23},
        {2026, 7, 15, 23, -23, 2026, 7, 15, 0},
        // Time zones beyond a day roll as many days as needed.
        {2026, 12, 30, 10, 48, 2027, 1, 1, 10},
        {2026, 12, 30, 10, -100, 2026, 12, 26, 6},
        {2026, 1, 1, 0, -24, 2025, 12, 31, 0},
        {2026, 1, 1, 0, 24 * 366, 2027, 1, 2, 0},
        // 2100 is no leap year, 2400 is.
        {2100, 3, 1, 0, -1, 2100, 2, 28, 23},
        {2400, 3, 1, 0, -1, 2400, 2, 29, 23},
    };
    for (const auto& c : cases) {
        tracker::UtcDate u =
            tracker::utcCalendarDate(clockAt(c.year, c.month, c.day, c.hour), c.timeZone);
        EXPECT_EQ(u.year, c.utcYear)
            << c.year << "-" << c.month << "-" << c.day << " tz " << c.timeZone;
        EXPECT_EQ(u.month, c.utcMonth)
            << c.year << "-" << c.month << "-" << c.day << " tz " << c.timeZone;
        EXPECT_EQ(u.day, c.utcDay)
            << c.year << "-" << c.month << "-" << c.day << " tz " << c.timeZone;
        EXPECT_EQ(u.hour, c.utcHour)
            << c.year << "-" << c.month << "-" << c.day << " tz " << c.timeZone;
    }
}

TEST(Calendar, TheClockReadingCarriesTheDayFraction) {
    // 18:36 is 18.6 / 24 = 0.775, and 54 seconds add 54 / 86400 = 0.000625 to the quarter day of
    // 6:00. The last row is one hundredth of a second before midnight and must stay below 1.
    struct Case {
        platform::LocalTime time;
        long double dayFraction;  // by hand
    } cases[] = {
        {{.hour = 0}, 0},
        {{.hour = 12}, 0.5L},
        {{.hour = 18, .minute = 36}, 0.775L},
        {{.hour = 6, .minute = 0, .second = 54}, 0.250625L},
        {{.hour = 23, .minute = 59, .second = 59, .hundredths = 99}, 1 - 1 / 8640000.0L},
    };
    for (const auto& c : cases) {
        // Works on a copy, so the row keeps just its time of day; the date added here must come
        // through unchanged and must not affect the fraction.
        platform::LocalTime time = c.time;
        time.year = 2026;
        time.month = 12;
        time.day = 24;
        time.dayOfWeek = 4;
        ClockReading reading = tracker::clockReadingFrom(time);
        EXPECT_EQ(reading.year, 2026);
        EXPECT_EQ(reading.month, 12);
        EXPECT_EQ(reading.day, 24);
        EXPECT_EQ(reading.dayOfWeek, 4);
        EXPECT_EQ(reading.hour, c.time.hour);
        EXPECT_EQ(reading.minute, c.time.minute);
        EXPECT_EQ(reading.second, c.time.second);
        EXPECT_EQ(reading.hundredths, c.time.hundredths);
        EXPECT_NEAR(reading.dayFraction, c.dayFraction, 1e-15L) << c.time.hour;
    }
}

TEST(Calendar, ReadClockFillsTheDayFraction) {
    tracker::ClockReading c = tracker::readClock();
    EXPECT_GE(c.year, 1970);
    EXPECT_GE(c.month, 1);
    EXPECT_LE(c.month, 12);
    // The real clock gives no fixed value to expect, so the fraction is recomputed from the fields
    // of the same reading. A second reading could differ by the time passed in between.
    long double expected =
        c.hour / 24.0L + c.minute / 1440.0L + c.second / 86400.0L + c.hundredths / 8640000.0L;
    EXPECT_NEAR(c.dayFraction, expected, 1e-15L);
    EXPECT_GE(c.dayFraction, 0);
    EXPECT_LT(c.dayFraction, 1);
}

}  // namespace
