/*
 * Works out the sun's position once, tests for eclipse, and only for a lit satellite with a spin
 * axis goes on to illumination and squint.
 */
#include "tracker/model/sunlight.hpp"

#include "tracker/model/attitude.hpp"
#include "tracker/model/sun.hpp"

namespace tracker {

Sunlight computeSunlight(const ElementSet& set, const Station& station, const UtcMoment& moment,
                         const Observation& obs) {
    const SunPosition sun = computeSun(moment.dayOfYearUtc, moment.year);
    Sunlight light;
    light.eclipsed = isEclipsed(obs, sun);
    if (!light.eclipsed && set.attitude) {
        light.illumination = computeIllumination(sun, *set.attitude);
        // Takes the unrounded angles, since obs.azimuthDeg and obs.elevationDeg are rounded to 0.1
        // degree.
        light.squintDeg = computeSquint(obs.lineOfSight.azimuthDeg, obs.lineOfSight.elevationDeg,
                                        station, moment.dayNumber, set);
    }
    return light;
}

}  // namespace tracker
