// The clock reading and the tracker's day numbers.
#pragma once

#include <array>
#include <cstdint>

#include "tracker/types.hpp"

namespace tracker {

// Days before each month of a common year, indexed by month 1..12 (index 0 unused).
inline constexpr std::array<int, 13> cumulativeDays = {0,   0,   31,  59,  90,  120, 151,
                                                       181, 212, 243, 273, 304, 334};

// Divisible by 4, as the day-number scale counts (the Gregorian rule within 1901..2099);
// from 2100 on the century rule applies, so clocks beyond the epochs' years stay on
// the real calendar.
bool isLeapYear(int year);

// Whole part of the day number of day 0.0 of `year` (31 December of the year before,
// 0:00 UTC): 365 * (year - 1900) + floor((year - 1900 + 3) / 4), in wide integers so
// that no year wraps around; from 2101 on less the century years that are no leap years.
std::int64_t wholeDaysBeforeYear(std::int64_t year);

// The local date and time, once per run.
ClockReading readClock();

// Day of year of the present moment in UTC (1.0 = 1 January 0:00 UTC); may lie
// below 1 or beyond the year's last day near midnight.
long double dayOfYear(const ClockReading& clock, int timeZoneHours);

// Day number of the present moment in UTC.
long double dayNumber(const ClockReading& clock, int timeZoneHours);

// Day number of the set's epoch (YYDDD.ddd, YY 80..99 for 1980..1999, 00..79
// for 2000..2079).
long double epochDayNumber(const ElementSet& set);

// Day number of the perigee passage that belongs to the set's epoch.
long double perigeeDayNumber(const ElementSet& set);

struct UtcDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;  // 0..23
};

// UTC date and hour for the report header; the date rolls by as many days as the
// time zone needs, so the hour is always 0..23.
UtcDate utcCalendarDate(const ClockReading& clock, int timeZoneHours);

}  // namespace tracker
