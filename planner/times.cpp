#include "planner/times.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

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

// `value` in `width` characters at least, zeros in front, as printf's %0*d
// gives it: the table prints thousands of these, and printf costs more than
// the search for the pass.
void appendZeroPadded(std::string& text, int value, int width) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    const std::string_view written(digits, static_cast<std::size_t>(end.ptr - digits));
    const bool negative = value < 0;
    const std::size_t shown = written.size();
    if (negative)
        text += '-';
    for (std::size_t n = shown; n < static_cast<std::size_t>(width); ++n) text += '0';
    text += negative ? written.substr(1) : written;
}

// Two or three numbers of fixed width, each after its separator.
std::string fixedFields(int a, char separator1, int b, std::optional<std::pair<char, int>> c,
                        int widthC = 2) {
    std::string text;
    text.reserve(10);
    appendZeroPadded(text, a, 2);
    text += separator1;
    appendZeroPadded(text, b, 2);
    if (c) {
        text += c->first;
        appendZeroPadded(text, c->second, widthC);
    }
    return text;
}

}  // namespace

// Rounded, not cut off, because most times of day have no exact binary fraction and could come out
// a second early. Noon on 1 January 2000 is 36526.5 * 86400 = 3155889600.
tracker::UtcSecond utcSecondOf(const tracker::UtcTime& time) {
    // The day number carries the time of day as a fraction; its whole seconds are exact.
    return std::llround(tracker::dayNumber(clockOf(time), 0) * secondsPerDay);
}

// The reference reading is built once and kept. Seconds before 2000 simply give a negative offset.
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
    // Comes first, because the loop and the fixed positions below rely on exactly 19 characters.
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
    // The order matters: daysInMonth is asked only once year and month are known to be in range.
    // 2028-02-29 passes and 2027-02-29 does not; a leap second written as :60 is refused.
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
    return withSeconds ? fixedFields(t.hour, ':', t.minute, std::pair{':', t.second})
                       : fixedFields(t.hour, ':', t.minute, std::nullopt);
}

std::string dateText(tracker::UtcSecond second, bool withYear) {
    const tracker::UtcTime t = utcTimeOf(second);
    return withYear ? fixedFields(t.day, '.', t.month, std::pair{'.', t.year}, 4)
                    : fixedFields(t.day, '.', t.month, std::nullopt);
}

long long unixSeconds(tracker::UtcSecond second) {
    static const tracker::UtcSecond unixEpoch = utcSecondOf({1970, 1, 1, 0, 0, 0});
    return static_cast<long long>(second - unixEpoch);
}

}  // namespace planner
