// Spin-axis attitude and squint.
#pragma once

#include "tracker/types.hpp"

namespace tracker {

// AA and DA of the set from ALON and ALAT (degrees) and the set's epoch elements.
// An attitude that cannot be derived (an equatorial orbit) leaves AA = DA = 0.
void deriveAttitude(long double alonDeg, long double alatDeg, ElementSet& set);

// The squint angle in whole degrees for the unrounded azimuth and elevation of
// one moment; 361 when the set has no attitude.
long double computeSquint(long double azimuthDeg, long double elevationDeg, const Station& station,
                          long double dayNumberNow, const ElementSet& set);

}  // namespace tracker
