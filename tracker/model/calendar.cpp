/*
 * Places clock readings and element epochs on one continuous day count, and moves UTC dates across
 * day, month and year ends. For a clock reading, utcMoment adds the day of year, fraction
 * included, to the whole days before its year; epochDayNumber reaches the same scale from the
 * packed epoch. Calendar dates take another path, utcTimeAfter, which works in whole seconds and
 * integer day counts so that no rounding can shift an hour or a date. Only readClock touches the
 * platform clock; the rest depends on its arguments alone.
 */
#include "tracker/model/calendar.hpp"

#include <cmath>
#include <cstdint>

#include "astro/astro.hpp"
#include "platform/clock.hpp"

namespace tracker {

namespace {

// Integer division in C++ rounds towards zero, which would put negative values in the wrong block:
// -1 / 4 gives 0, while this gives -1. The divisor must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1 March of year 0 of the Gregorian calendar, and back; used to
// move a date by any number of days.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is taken to start in March, so January and February belong to the year before and a
    // leap day falls at the very end.
    y -= m <= 2 ? 1 : 0;
    std::int64_t era = floorDiv(y, 400);
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (m + 9) % 12;
    // The first term is the number of days before the month: April has mp 1, and 155 / 5 gives the
    // 31 days of March.
    std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
    std::int64_t era = floorDiv(z, 146097);
    std::int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing, so that the last day of a leap year
    // stays in its year: day 1460 gives 1459 / 365 = 3, not 4, and is 29 February.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

int clampToInt(std::int64_t v) {
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

}  // namespace

std::int64_t wholeDaysBeforeYear(std::int64_t year) {
    std::int64_t y = year - 1900;
    std::int64_t days = 365 * y + floorDiv(y + 3, 4);
    if (year > 2100) {
        // Century years after 2000 that are not leap years (2100, 2200, 2300, 2500, ...).
        std::int64_t last = year - 1;
        // For 2101 this takes off 1 day, for 2100; for 2401 it takes off 4 - 1 = 3, since 2400 is
        // a leap year.
        days -= (floorDiv(last, 100) - 20) - (floorDiv(last, 400) - 5);
    }
    return days;
}

ClockReading clockReadingFrom(const platform::LocalTime& time) {
    ClockReading c;
    c.year = time.year;
    c.month = time.month;
    c.day = time.day;
    c.dayOfWeek = time.dayOfWeek;
    c.hour = time.hour;
    c.minute = time.minute;
    c.second = time.second;
    c.hundredths = time.hundredths;
    c.dayFraction = static_cast<long double>(c.hour) / 24 +
                    static_cast<long double>(c.minute) / 1440 +
                    static_cast<long double>(c.second) / 86400 +
                    static_cast<long double>(c.hundredths) / 8640000;
    return c;
}

ClockReading readClock() {
    return clockReadingFrom(platform::readLocalTime());
}

long double dayOfYear(const ClockReading& clock, int timeZoneHours) {
    // Keeps the index into the month table within 1..12.
    int month = clock.month < 1 ? 1 : (clock.month > 12 ? 12 : clock.month);
    // The year is not rolled: 0:30 on 1 January with time zone -1 gives about 0.979. utcMoment
    // adds this to the same year's start, so the day number is still right.
    long double d = static_cast<long double>(astro::cumulativeDays[month] + clock.day) +
                    clock.dayFraction + static_cast<long double>(timeZoneHours) / 24;
    if (month > 2 && isLeapYear(clock.year))
        d += 1;
    return d;
}

UtcMoment utcMoment(const ClockReading& clock, int timeZoneHours) {
    UtcMoment moment;
    moment.year = clock.year;
    moment.dayOfYearUtc = dayOfYear(clock, timeZoneHours);
    moment.dayNumber =
        static_cast<long double>(wholeDaysBeforeYear(clock.year)) + moment.dayOfYearUtc;
    return moment;
}

long double dayNumber(const ClockReading& clock, int timeZoneHours) {
    return utcMoment(clock, timeZoneHours).dayNumber;
}

long double epochDayNumber(const ElementSet& set) {
    long double e = set.epoch;
    long double rounded = astro::roundHalfEvenTo(e, 0);
    // Loading keeps the epoch within 0..99999.99; anything else is kept finite here.
    if (!(rounded >= 0 && rounded < 1e9L))
        rounded = 0;
    // An epoch of 91053.11379 gives yy 91 and d 53.11379, so the day number is 33215 + 23 +
    // 53.11379 = 33291.11379.
    std::int64_t yy = static_cast<std::int64_t>(rounded) / 1000;
    // Years count from 1900, so 24 becomes 124 for 2024.
    if (yy < 80)
        yy += 100;
    long double d = astro::fractionOf(e / 1000) * 1000;
    return static_cast<long double>(365 * yy + (yy + 3) / 4) + d;
}

long double perigeeDayNumber(const ElementSet& set) {
    // A mean anomaly of 180 at 2 revolutions a day puts the perigee 180 / 720 = 0.25 days before
    // the epoch. The mean motion must not be 0.
    return epochDayNumber(set) - set.meanAnomalyDeg / (set.meanMotion * 360);
}

UtcDate utcCalendarDate(const ClockReading& clock, int timeZoneHours) {
    // Minutes and seconds never reach the next hour, so the date and the hour
    // are those of the same moment to the second.
    const UtcTime t = utcTimeAfter(clock, timeZoneHours, 0);
    return {t.year, t.month, t.day, t.hour};
}

UtcTime utcTimeAfter(const ClockReading& clock, int timeZoneHours, long secondsAhead) {
    constexpr auto wholeSecondsPerDay = static_cast<std::int64_t>(astro::secondsPerDay);
    const std::int64_t seconds =
        (static_cast<std::int64_t>(clock.hour) + timeZoneHours) * astro::secondsPerHour +
        clock.minute * 60 + clock.second + secondsAhead;
    // Rounding down keeps inDay within one day for negative sums too: 0:30 with time zone -1 is
    // -1800 s, so shift is -1 and inDay 84600, which is 23:30 of the day before.
    const std::int64_t shift = floorDiv(seconds, wholeSecondsPerDay);
    const std::int64_t inDay = seconds - shift * wholeSecondsPerDay;
    UtcTime u;
    u.hour = static_cast<int>(inDay / astro::secondsPerHour);
    u.minute = static_cast<int>(inDay / 60 % 60);
    u.second = static_cast<int>(inDay % 60);
    u.year = clock.year;
    u.month = clock.month;
    u.day = clock.day;
    // Within the same day the clock's own date is passed on without conversion.
    if (shift != 0) {
        std::int64_t y = 0;
        civilFromDays(daysFromCivil(clock.year, clock.month, clock.day) + shift, y, u.month, u.day);
        u.year = clampToInt(y);
    }
    return u;
}

}  // namespace tracker
