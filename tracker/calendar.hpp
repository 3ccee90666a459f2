// The clock reading and the tracker's day numbers.
#pragma once

#include <array>

#include "tracker/types.hpp"

namespace tracker {

// Days before each month of a common year, indexed by month 1..12 (index 0 unused).
inline constexpr std::array<int, 13> cumulativeDays = {0,   0,   31,  59,  90,  120, 151,
                                                       181, 212, 243, 273, 304, 334};

// Divisible by 4, as the day-number scale counts (the Gregorian rule within 1901..2099).
bool isLeapYear(int year);

// The local date and time, once per run.
ClockReading readClock();

// Day of year of the present moment in UTC (1.0 = 1 January 0:00 UTC); may lie
// below 1 or beyond the year's last day near midnight.
long double dayOfYear(const ClockReading& clock, int timeZoneHours);

// Day number of the present moment in UTC.
long double dayNumber(const ClockReading& clock, int timeZoneHours);

// Day number of the perigee passage that belongs to the set's epoch.
long double perigeeDayNumber(const ElementSet& set);

struct UtcDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;  // 0..23
};

// UTC date and hour for the report header.
UtcDate utcCalendarDate(const ClockReading& clock, int timeZoneHours);

}  // namespace tracker
