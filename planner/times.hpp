// Whole UTC seconds as the planner shows and reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "astro/astro.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/types.hpp"

namespace planner {

// s; a day of the tracker's scale (astro's, which counts no leap seconds) and
// an hour of it, as whole seconds for the planner's arithmetic
inline constexpr auto secondsPerDay = static_cast<tracker::UtcSecond>(astro::secondsPerDay);
inline constexpr tracker::UtcSecond secondsPerHour = secondsPerDay / 24;

// Given a UTC date and time (the tracker's calendar, whose day numbers serve
// 1980..2079); returns its whole second on the tracker's scale.
tracker::UtcSecond utcSecondOf(const tracker::UtcTime& time);

// Given a whole second; returns its UTC date and time.
tracker::UtcTime utcTimeOf(tracker::UtcSecond second);

// The clock as zelkomp reads it: the local clock, turned into UTC with the
// station's ZEITZONE (hours added to get UTC), to the whole second.
tracker::UtcSecond clockSecond(const tracker::ClockReading& clock, int timeZoneHours);

// The moment of a whole second on both of the tracker's day scales, as
// zelkomp computes it for a clock on UTC showing that second.
tracker::UtcMoment utcMomentOf(tracker::UtcSecond second);

// "YYYY-MM-DD HH:MM:SS" (UTC), years 1980 to 2079, every field in its range;
// none otherwise.
std::optional<tracker::UtcSecond> parseUtcText(std::string_view text);

// "2026-12-25T18:03:12Z"
std::string isoText(tracker::UtcSecond second);

// The time of day, "18:03:12", or "18:03" without the seconds.
std::string clockText(tracker::UtcSecond second, bool withSeconds = true);

// The date, "25.12.2026", or "25.12" without the year.
std::string dateText(tracker::UtcSecond second, bool withYear = true);

// The Unix time of a second (s since 1 January 1970 0:00 UTC), for libraries
// that count so.
long long unixSeconds(tracker::UtcSecond second);

}  // namespace planner
