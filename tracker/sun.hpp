// Sun position, eclipse and illumination.
#pragma once

#include "tracker/types.hpp"

namespace tracker {

// Fills sunRaDeg, sunDecDeg and sunSiderealDeg for `dayOfYearUtc` (as dayOfYear
// gives it) of calendar year `year` (the clock reading's year).
void computeSun(Observation& obs, long double dayOfYearUtc, int year);

// True when the satellite stands in the Earth's cylindrical shadow.
bool isEclipsed(const Observation& obs);

// Fills `illumination` from the sun fields and the set's spin-axis attitude.
void computeIllumination(Observation& obs, const ElementSet& set);

}  // namespace tracker
