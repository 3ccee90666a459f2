// How fast the distance between station and satellite changes: what shifts
// the radio's frequencies (tracker/plans/doppler.hpp).
#pragma once

#include <optional>

#include "tracker/model/types.hpp"

namespace tracker {

// The range and its rate of change at one moment, both unrounded.
struct RangeAndRate {
    long double rangeKm = 0;  // from the station, as computePosition's rangeKm before rounding
    long double rangeRateKmPerS = 0;  // positive while the satellite moves away
    // Why the station's model gives none at this moment (SGP4 only); both
    // values are 0 then.
    std::optional<sgp4::Sgp4Error> modelError;
};

// Half the span of the difference, seconds. The five-point difference over
// it (steps of a quarter of it) leaves an error of order step^4: below
// 1e-9 km/s even at the closest point of a low pass, where the simple
// difference over the same span would be off by some 3 cm/s; and the day
// number's resolution (about 1e-9 s) still does not matter.
inline constexpr long double rangeRateHalfStepS = 0.5L;

// Given a set as loading keeps it, the station (degrees) and the moment as a
// day number (days, UTC); returns the range (km) and the range rate (km/s) of
// the same geometry that computePosition gives, the rate as the five-point
// central difference of the unrounded range within rangeRateHalfStepS
// either side.
// Both are finite for every set that loading accepts.
RangeAndRate computeRangeRate(const ElementSet& set, const Station& station,
                              long double dayNumberNow);

}  // namespace tracker
