// Orbit propagation and look angles.
#pragma once

#include "tracker/model/types.hpp"

namespace tracker {

// Given a set as loading keeps it (angles in degrees, mean motion in revolutions
// per day, decay in revolutions per day per day), the station (degrees) and the
// moment as a day number (days, UTC); returns where the satellite is then: look
// angles, phase, orbit number, sub-satellite point, height and range, every
// field finite and rounded as Observation says, and the unrounded line of sight
// for the squint. The propagation keeps the oblateness's drift of node and
// perigee and the decay of the mean motion; it knows no other perturbation.
Observation computePosition(const ElementSet& set, const Station& station,
                            long double dayNumberNow);

// Given the satellite's distance from the Earth's centre (Earth radii) and its
// elevation (degrees, unrounded), both as computePosition propagates them;
// returns the distance from the station on the sphere's surface, km, not
// rounded: the range that computePosition rounds to rangeKm.
long double slantRangeKm(long double radiusEr, long double elevationDeg);

}  // namespace tracker
