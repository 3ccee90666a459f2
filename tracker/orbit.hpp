// Orbit propagation and look angles.
#pragma once

#include "astro/astro.hpp"
#include "tracker/types.hpp"

namespace tracker {

// Eccentric anomaly E (radians) with M = E - e sin E, for 0 <= e < 1: Newton's
// method from E = M until a correction falls below 1e-10; should it fail to
// settle (eccentricities close to 1), a bracketing solver on M reduced into one
// orbit finds the same root to the same tolerance. M may be any number of orbits.
long double solveKepler(long double meanAnomalyRad, long double eccentricity);

// Where the satellite of `set` is at day number `dayNumberNow`, seen from
// `station`: fills the position fields of the Observation and its squintDeg.
// The sun fields stay 0 (they are the sun step's).
Observation computePosition(const ElementSet& set, const Station& station,
                            long double dayNumberNow);

}  // namespace tracker
