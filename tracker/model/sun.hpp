// Sun position, eclipse and illumination: each step returns its own record.
#pragma once

#include "tracker/model/types.hpp"

namespace tracker {

// The sun's yearly constants at day 0.0 of a year (31 December of the year
// before, 0:00 UTC). 1987..2000 are the stored table, rows of this record;
// every other year's row is computed from the low-precision solar theory
// referred to J2000.
struct YearConstants {
    long double sunMeanLongitudeDeg = 0;
    long double sunMeanAnomalyDeg = 0;
    long double earthOrbitEccentricity = 0;  // dimensionless
    long double obliquityDeg = 0;
    long double siderealAngleDeg = 0;  // Greenwich
};
// Given a calendar year; returns its constants: the stored row for 1987..2000
// (held, as the table always was, to 40 significant bits), else the computed one.
YearConstants yearConstants(int year);
// Given any calendar year; returns the computed row (what yearConstants gives
// outside 1987..2000). Angles in 0..360.
YearConstants computedYearConstants(int year);

// Where the sun stands at one moment, in the equatorial frame.
struct SunPosition {
    long double raDeg = 0;        // right ascension, 0..360
    long double decDeg = 0;       // declination, -90..90
    long double siderealDeg = 0;  // Greenwich sidereal angle, less at most two whole turns
};

// Given the day of year in UTC (days, 1.0 = 1 January 0:00 UTC, as dayOfYear
// gives it; may lie a little below 1 or past the year's end) and the calendar
// year it counts in (the clock reading's); returns the sun's position. Every
// field is finite (0 where the arithmetic gives no number).
SunPosition computeSun(long double dayOfYearUtc, int year);

// Given the satellite's position (the rounded sub-satellite point in degrees,
// its distance in Earth radii) and the sun; true when the satellite stands in
// the Earth's cylindrical shadow (radius one Earth radius, no penumbra): the
// angle between sun and satellite, seen from the Earth's centre, beyond
// 90 + arccos(1 / radiusEr) degrees. On the limit it counts as lit.
bool isEclipsed(const Observation& obs, const SunPosition& sun);

// Given the sun and a set's spin axis (AA, DA in degrees);
// returns the illumination 0..1, the sine of the angle between the sun
// direction and the spin axis: 1 with the sun perpendicular to the axis,
// 0 along it.
long double computeIllumination(const SunPosition& sun, const SpinAxis& axis);

}  // namespace tracker
