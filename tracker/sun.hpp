// Sun position, eclipse and illumination.
#pragma once

#include "tracker/types.hpp"

namespace tracker {

// The sun's yearly constants at day 0.0 of a year (31 December of the year
// before, 0:00 UTC). 1987..2000 come from the stored table; every other year's
// row is computed from the low-precision solar theory referred to J2000.
struct YearConstants {
    long double sunMeanLongitudeDeg = 0;
    long double sunMeanAnomalyDeg = 0;
    long double earthOrbitEccentricity = 0;
    long double obliquityDeg = 0;
    long double siderealAngleDeg = 0;  // Greenwich
};
YearConstants yearConstants(int year);
// The computed row for any year (what yearConstants gives outside 1987..2000).
YearConstants computedYearConstants(int year);

// Fills sunRaDeg, sunDecDeg and sunSiderealDeg for `dayOfYearUtc` (as dayOfYear
// gives it) of calendar year `year` (the clock reading's year).
void computeSun(Observation& obs, long double dayOfYearUtc, int year);

// True when the satellite stands in the Earth's cylindrical shadow.
bool isEclipsed(const Observation& obs);

// Fills `illumination` from the sun fields and the set's spin-axis attitude.
void computeIllumination(Observation& obs, const ElementSet& set);

}  // namespace tracker
