// The clock reading and the tracker's day numbers.
#pragma once

#include <cstdint>

#include "astro/astro.hpp"
#include "platform/clock.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

// The day number is the tracker's one continuous day count, in days of 86400 s:
// for day of year d (1.0 = 1 January 0:00 UTC) of year Y it is
// 365 * (Y - 1900) + floor((Y - 1900 + 3) / 4) + d, so 1 January 2000 0:00 UTC
// is 36526.0. Within 1980..2079 the difference of two day numbers is the time
// between them. The month table is astro::cumulativeDays.

// The leap years of the day-number scale: astro::isLeapYear, by the tracker's name.
using astro::isLeapYear;

// Given a calendar year; returns the whole part of the day number of day 0.0 of
// that year (31 December of the year before, 0:00 UTC), in days:
// 365 * (year - 1900) + floor((year - 1900 + 3) / 4), in wide integers so that
// no year wraps around; from 2101 on less the century years that are no leap years.
std::int64_t wholeDaysBeforeYear(std::int64_t year);

// Given the platform's local time; returns the clock reading with its day
// fraction, hour/24 + minute/1440 + second/86400 + hundredths/8640000 (days,
// summed in that order). The one way a ClockReading is made.
ClockReading clockReadingFrom(const platform::LocalTime& time);

// The local date and time, once per run: clockReadingFrom the platform clock.
ClockReading readClock();

// Given the local clock and the station's time zone (hours added to get UTC);
// returns the day of year of that moment in UTC, in days (1.0 = 1 January 0:00
// UTC); may lie below 1 or beyond the year's last day near midnight.
long double dayOfYear(const ClockReading& clock, int timeZoneHours);

// The same moment as a day number (days, see above).
long double dayNumber(const ClockReading& clock, int timeZoneHours);

// One moment on both of the tracker's day scales, in UTC.
struct UtcMoment {
    int year = 0;                  // the clock reading's year, which dayOfYearUtc counts in
    long double dayOfYearUtc = 0;  // days, as dayOfYear gives them
    long double dayNumber = 0;     // days, as dayNumber gives them
};
// Given the local clock and the time zone (hours added to get UTC); returns
// that moment's day of year and day number, each computed once.
UtcMoment utcMoment(const ClockReading& clock, int timeZoneHours);

// Given a set whose epoch is YYDDD.ddd (YY 80..99 for 1980..1999, 00..79 for
// 2000..2079; DDD.ddd the day of year, 1.0 = 1 January 0:00 UTC); returns the
// epoch's day number, in days.
long double epochDayNumber(const ElementSet& set);

// Given a set with mean anomaly (degrees) and mean motion (revolutions per day)
// at its epoch; returns the day number of the perigee passage that belongs to
// the epoch, in days.
long double perigeeDayNumber(const ElementSet& set);

struct UtcDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;  // 0..23
};

// Given the local clock and the time zone (hours added to get UTC); returns the
// UTC date and hour for the report header. The date rolls by as many days as
// the time zone needs, so the hour is always 0..23.
UtcDate utcCalendarDate(const ClockReading& clock, int timeZoneHours);

// A moment to the whole second, in UTC.
struct UtcTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

// Given the local clock (hundredths left out), the time zone (hours added to
// get UTC) and a number of seconds later (any sign); returns that moment in
// UTC, the date rolled by as many days as it takes.
UtcTime utcTimeAfter(const ClockReading& clock, int timeZoneHours, long secondsAhead);

}  // namespace tracker
