// The station's second orbit model: a data set propagated with SGP4 and SDP4
// (sgp4/) and seen from the station the way the field's trackers see it. The
// choice between the models is made in computePosition and computeRangeRate
// (tracker/model/orbit.hpp, tracker/model/rangerate.hpp), from the station's orbitModel;
// nothing else asks which model it has.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "sgp4/look_angles.hpp"
#include "sgp4/sgp4.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

// days; the Julian date that day number 0 stands for. The day count takes
// every fourth year from 1900 on as a leap year (1900 too, as the program
// always counted), so from March 1900 on its day numbers run one ahead of a
// count from 31 December 1899: day number 0 stands for JD 2415018.5 there.
inline constexpr long double julianDateOfDayNumberZero = 2415018.5L;

// Given a set as loading keeps it (epoch YYDDD.ddd, degrees, revolutions per
// day, B* in 1/earth radii or none, taken as 0); returns the model's elements:
// the epoch as a Julian date split into its day and its fraction, angles in
// radians, the mean motion in radians per minute.
sgp4::Sgp4Elements sgp4ElementsOf(const ElementSet& set);

// The model's state at one moment: TEME position (km) and velocity (km/s),
// the same turned to Earth-fixed axes (velocity relative to the rotating
// Earth) and the turn by the sidereal angle that did it, for a caller that
// turns more vectors; or the model's error.
struct Sgp4Moment {
    std::optional<sgp4::Sgp4Error> error;  // none: the fields below hold
    sgp4::Vector3 temePositionKm{};
    sgp4::Vector3 temeVelocityKmPerS{};
    sgp4::EarthFixedState fixed;
    sgp4::SiderealTurn turn;
    bool withVelocity = true;  // false: both velocities are left zero (sgp4PositionAt)
};

// Given a state from the set (sgp4ElementsOf) and the moment as a day number
// (days, UTC, taken for UT1); returns the state then, as viewWithSgp4 sees it.
// `steps`, when given, carries a resonant orbit's integrator on from the last
// call (sgp4::ResonanceSteps): the same result, fewer steps.
Sgp4Moment sgp4MomentAt(const sgp4::Sgp4State& state, long double dayNumber,
                        sgp4::ResonanceSteps* steps = nullptr);

// The same without the velocities (sgp4::propagatePosition), for a caller
// that needs only where the satellite is: the positions, the turn and the
// error are sgp4MomentAt's to the last bit.
Sgp4Moment sgp4PositionAt(const sgp4::Sgp4State& state, long double dayNumber,
                          sgp4::ResonanceSteps* steps = nullptr);

// Given the station; its place on the ellipsoid as the look angles take it.
sgp4::GeodeticPlace sgp4StationPlace(const Station& station);

// What the station sees of the set at one moment through SGP4, or why not.
struct Sgp4View {
    std::optional<sgp4::Sgp4Error> error;  // none: the fields below hold
    sgp4::Sighting sighting;               // look angles (range rate included), sub-point
    double radiusKm = 0;                   // from the Earth's centre
};

// Given a set, the station (degrees, heightM) and the moment as a day number
// (days, UTC, taken for UT1); returns what the station sees then, or the
// model's error (decayed included).
Sgp4View viewWithSgp4(const ElementSet& set, const Station& station, long double dayNumber);

// The same for a state already initialised from the set (sgp4ElementsOf),
// for a caller that asks the same set for many moments.
Sgp4View viewWithSgp4(const sgp4::Sgp4State& state, const Station& station, long double dayNumber);

// Given a model error; returns its reason in German, for one line of a
// diagnostic ("die Bahn ist zerfallen").
std::string_view sgp4ErrorText(sgp4::Sgp4Error error);

}  // namespace tracker
