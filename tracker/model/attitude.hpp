// Spin-axis attitude and squint.
#pragma once

#include <optional>

#include "tracker/model/types.hpp"

namespace tracker {

// Given ALON and ALAT (degrees: the spin axis in the frame of the orbit, ALON from
// the perigee in the direction of motion, ALAT from the orbit plane towards its
// north pole) and the set's epoch elements (inclination, RA of node, argument
// of perigee, degrees); returns AA and DA (degrees, the same direction in the
// equatorial frame: AA between -90 and 630, not brought into 0..360; DA -90..90),
// or none where the attitude cannot be derived (an equatorial orbit).
std::optional<SpinAxis> deriveAttitude(long double alonDeg, long double alatDeg,
                                       const ElementSet& set);

// Given the unrounded azimuth and elevation of one moment (degrees, as
// computePosition gives them in Observation::lineOfSight), the station (degrees),
// that moment's day number (days) and a set; returns the squint angle, the angle
// between the spin axis and the line of sight from the station to the
// satellite, rounded to whole degrees (0..180). Nothing when the set has no
// attitude or the line of sight has no direction to measure it against (a
// station at a pole, a set that cannot be propagated).
std::optional<long double> computeSquint(long double azimuthDeg, long double elevationDeg,
                                         const Station& station, long double dayNumberNow,
                                         const ElementSet& set);

}  // namespace tracker
