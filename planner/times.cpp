#include "planner/times.hpp"

#include <cmath>
#include <cstdio>

#include "astro/astro.hpp"
#include "platform/clock.hpp"

namespace planner {

namespace {

// The day scale's limits: the years its day numbers serve.
constexpr int firstYear = 1980;
constexpr int lastYear = 2079;

tracker::ClockReading clockOf(const tracker::UtcTime& time) {
    return tracker::clockReadingFrom(
        {time.year, time.month, time.day, 0, time.hour, time.minute, time.second, 0});
}

// 1 January 2000 0:00 UTC, day number 36526: where utcTimeOf counts from.
constexpr tracker::UtcSecond referenceSecond = 36526 * secondsPerDay;

// Three numbers (the last may go unused) in a printf format of fixed width.
std::string twoDigitFields(const char* format, int a, int b, int c) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

tracker::UtcSecond utcSecondOf(const tracker::UtcTime& time) {
    // The day number carries the time of day as a fraction; its whole seconds are exact.
    return std::llround(tracker::dayNumber(clockOf(time), 0) * secondsPerDay);
}

tracker::UtcTime utcTimeOf(tracker::UtcSecond second) {
    static const tracker::ClockReading reference = clockOf({2000, 1, 1, 0, 0, 0});
    return tracker::utcTimeAfter(reference, 0, static_cast<long>(second - referenceSecond));
}

tracker::UtcSecond clockSecond(const tracker::ClockReading& clock, int timeZoneHours) {
    return utcSecondOf(tracker::utcTimeAfter(clock, timeZoneHours, 0));
}

tracker::UtcMoment utcMomentOf(tracker::UtcSecond second) {
    return tracker::utcMoment(clockOf(utcTimeOf(second)), 0);
}

std::optional<tracker::UtcSecond> parseUtcText(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS": digits where digits belong, nothing else.
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (text.size() != shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i])
            return std::nullopt;
    }
    auto number = [&text](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    tracker::UtcTime time{number(0, 4),  number(5, 2),  number(8, 2),
                          number(11, 2), number(14, 2), number(17, 2)};
    if (time.year < firstYear || time.year > lastYear || time.month < 1 || time.month > 12 ||
        time.day < 1 || time.day > astro::daysInMonth(time.year, time.month) || time.hour > 23 ||
        time.minute > 59 || time.second > 59)
        return std::nullopt;
    return utcSecondOf(time);
}

std::string isoText(tracker::UtcSecond second) {
    const tracker::UtcTime t = utcTimeOf(second);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

std::string clockText(tracker::UtcSecond second, bool withSeconds) {
    const tracker::UtcTime t = utcTimeOf(second);
    return withSeconds ? twoDigitFields("%02d:%02d:%02d", t.hour, t.minute, t.second)
                       : twoDigitFields("%02d:%02d", t.hour, t.minute, 0);
}

std::string dateText(tracker::UtcSecond second, bool withYear) {
    const tracker::UtcTime t = utcTimeOf(second);
    return withYear ? twoDigitFields("%02d.%02d.%04d", t.day, t.month, t.year)
                    : twoDigitFields("%02d.%02d", t.day, t.month, 0);
}

long long unixSeconds(tracker::UtcSecond second) {
    static const tracker::UtcSecond unixEpoch = utcSecondOf({1970, 1, 1, 0, 0, 0});
    return static_cast<long long>(second - unixEpoch);
}

}  // namespace planner
