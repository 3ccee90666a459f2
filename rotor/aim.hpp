// Where the rotor is to point: a direction of the sky turned into the
// rotor's own coordinates by the stop rule.
//
// The stop angle ("ANSCHLAG") is the azimuth of the rotor's mechanical stop;
// the rotor turns one full turn clockwise from there. A direction is first
// counted as degrees clockwise from the stop (0 to below 360), then placed
// into the range the rotor itself reports (a Hamlib rotor's limits; the
// interface's range is the one turn from the stop).
#pragma once

#include "rotor/rotor_kind.hpp"
#include "rotor/station.hpp"

namespace rotor {

// Degrees clockwise from the stop to `azimuthDeg`, 0 to below 360.
long double turnFromStop(const RotorSettings& settings, long double azimuthDeg);

// The rotor azimuth for `turnDeg` degrees clockwise from the stop (0..360):
// stop angle + turn, moved by whole turns into the rotor's limits, the
// nearest such value when more than one fits; when the limits span less than
// a turn and none fits, the nearer limit.
long double rotorAzimuth(const RotorSettings& settings, const RotorLimits& limits,
                         long double turnDeg);

// The elevation within the rotor's limits.
long double rotorElevation(const RotorLimits& limits, long double elevationDeg);

// True when going from one rotor azimuth to the next turns the rotor the
// long way round (more than half a turn): the direction crossed the stop.
bool turnsRound(long double fromAzimuthDeg, long double toAzimuthDeg);

}  // namespace rotor
