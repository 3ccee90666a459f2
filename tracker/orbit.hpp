// Orbit propagation and look angles.
#pragma once

#include "tracker/types.hpp"

namespace tracker {

// Where the satellite of `set` is at day number `dayNumberNow`, seen from
// `station`: fills the position fields of the Observation and its squintDeg.
// The sun fields stay 0 (they are the sun step's).
Observation computePosition(const ElementSet& set, const Station& station, long double dayNumberNow);

}  // namespace tracker
