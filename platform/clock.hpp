// The local clock, with hundredths of a second.
#pragma once

namespace platform {

struct LocalTime {
    int year = 0;
    int month = 0;      // 1..12
    int day = 0;        // 1..31
    int dayOfWeek = 0;  // 0 = Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;      // 0..59 (a leap second reads as 59)
    int hundredths = 0;  // 0..99
    // Seconds the local time is ahead of UTC at this moment (3600 for CET,
    // 7200 for CEST, -18000 for EST), as the C library sees TZ.
    long utcOffsetSeconds = 0;
};

LocalTime readLocalTime();

}  // namespace platform
