// A small reader of the two-line columns for the tests: the fields SGP4 takes,
// converted to the model's units. Fixed columns, no checks: the tests feed it
// known good sets.
#pragma once

#include <cmath>
#include <numbers>
#include <string>

#include "sgp4/sgp4.hpp"

namespace sgp4test {

// Julian date of 0 January 0h of `year` (1901..2099, where every fourth year is a leap year).
inline double julianDateOfDayZero(int year) {
    return 2415019.5 + 365.0 * (year - 1900) + (year - 1901) / 4;
}

inline double field(const std::string& line, std::size_t column, std::size_t width) {
    return std::stod(line.substr(column - 1, width));
}

// Line 1 and line 2 of a set (line 2 may carry more behind column 69).
inline sgp4::Sgp4Elements elementsFromTwoLines(const std::string& line1, const std::string& line2) {
    constexpr double radPerDeg = std::numbers::pi / 180;
    sgp4::Sgp4Elements e;
    const int yy = static_cast<int>(field(line1, 19, 2));
    e.epochJd = julianDateOfDayZero(yy < 57 ? 2000 + yy : 1900 + yy);
    e.epochJdFraction = field(line1, 21, 12);
    // B*: sign, five digits behind an implied point, signed power of ten
    const std::string bstar = line1.substr(53, 8);
    const double mantissa = std::stod(bstar.substr(1, 5)) * 1e-5;
    e.bstarPerEarthRadius =
        (bstar[0] == '-' ? -mantissa : mantissa) * std::pow(10.0, std::stod(bstar.substr(6, 2)));
    e.inclinationRad = field(line2, 9, 8) * radPerDeg;
    e.raanRad = field(line2, 18, 8) * radPerDeg;
    e.eccentricity = std::stod("0." + line2.substr(26, 7));
    e.argPerigeeRad = field(line2, 35, 8) * radPerDeg;
    e.meanAnomalyRad = field(line2, 44, 8) * radPerDeg;
    e.meanMotionRadPerMin = field(line2, 53, 11) * 2 * std::numbers::pi / 1440.0;
    return e;
}

}  // namespace sgp4test
