// The sunlight on the satellite at one moment: eclipsed or lit, and for a lit
// satellite with a known spin axis the illumination and the squint.
#pragma once

#include <optional>

#include "tracker/model/calendar.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

// What the report's sunlight lines say.
struct Sunlight {
    bool eclipsed = false;
    std::optional<long double> illumination;  // 0..1; only for a lit satellite with an attitude
    std::optional<long double> squintDeg;     // whole degrees; only with an illumination
};

// Given the set, the station, a moment and the position computePosition gave
// for that moment's day number; returns the sunlight: eclipsed or not, and for
// a lit satellite whose set has an attitude the illumination and, where it
// can be measured, the squint.
Sunlight computeSunlight(const ElementSet& set, const Station& station, const UtcMoment& moment,
                         const Observation& obs);

}  // namespace tracker
