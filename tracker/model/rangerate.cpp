#include "tracker/model/rangerate.hpp"

#include "astro/astro.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/model/sgp4model.hpp"

namespace tracker {

namespace {

using astro::secondsPerDay;

long double unroundedRangeKm(const ElementSet& set, const Station& station, long double dayNumber) {
    Observation obs = computePosition(set, station, dayNumber);
    return slantRangeKm(obs.radiusEr, obs.lineOfSight.elevationDeg);
}

}  // namespace

RangeAndRate computeRangeRate(const ElementSet& set, const Station& station,
                              long double dayNumberNow) {
    if (station.orbitModel == OrbitModel::Sgp4) {
        // SGP4 gives the velocity itself: the rate is its part along the line
        // of sight, relative to the rotating Earth, with no differencing.
        const Sgp4View view = viewWithSgp4(set, station, dayNumberNow);
        if (view.error) {
            RangeAndRate none;
            none.modelError = view.error;
            return none;
        }
        RangeAndRate seen;
        seen.rangeKm = view.sighting.look.rangeKm;
        seen.rangeRateKmPerS = view.sighting.look.rangeRateKmPerS;
        return seen;
    }
    // Five points over the span: -2h, -h, +h, +2h with h a quarter of it.
    const long double h = rangeRateHalfStepS / 2 / secondsPerDay;
    const long double farBefore = unroundedRangeKm(set, station, dayNumberNow - 2 * h);
    const long double before = unroundedRangeKm(set, station, dayNumberNow - h);
    const long double after = unroundedRangeKm(set, station, dayNumberNow + h);
    const long double farAfter = unroundedRangeKm(set, station, dayNumberNow + 2 * h);
    // The step as the day numbers hold it, in seconds.
    const long double stepS = ((dayNumberNow + h) - (dayNumberNow - h)) / 2 * secondsPerDay;
    RangeAndRate result;
    result.rangeKm = astro::finiteOr(unroundedRangeKm(set, station, dayNumberNow), 0);
    result.rangeRateKmPerS =
        astro::finiteOr((farBefore - 8 * before + 8 * after - farAfter) / (12 * stepS), 0);
    return result;
}

}  // namespace tracker
