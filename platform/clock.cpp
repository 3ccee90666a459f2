/*
 * Takes one reading of the real-time clock and derives all fields from it, so date, time and
 * hundredths belong to the same moment.
 */
#include "platform/clock.hpp"

#include <ctime>

namespace platform {

LocalTime readLocalTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    LocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.dayOfWeek = local.tm_wday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // Division truncates: 999999999 ns gives 99, never 100.
    t.hundredths = static_cast<int>(now.tv_nsec / 10000000);
    t.utcOffsetSeconds = local.tm_gmtoff;
    return t;
}

}  // namespace platform
