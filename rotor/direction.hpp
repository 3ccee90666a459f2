// The direction commanded by hand: where the manual control stands, and how
// the cursor keys move it, one degree a key.
#pragma once

#include <cstdint>

#include "rotor/keys.hpp"
#include "rotor/rotor_kind.hpp"
#include "rotor/station.hpp"

namespace rotor {

// The commanded direction.
struct ControlState {
    long double azimuth = 0;     // degrees
    long double elevation = 45;  // degrees
    // One-degree steps clockwise of the counter-clockwise stop, 0..360.
    std::uint16_t stepCount = 180;
};

// Opposite the stop: azimuth (stopAngle + 180) mod 360 (the remainder taking
// the dividend's sign), elevation 45, step 180.
ControlState startState(const RotorSettings& settings);

// Acts on a cursor key; true when the direction changed.
bool applyKey(ControlState& state, Key key);
// The same for the code of an extended key (the code behind the 0).
bool applyExtendedKey(ControlState& state, int code);

// The commanded direction as an aim turned by hand.
Aim aimOf(const ControlState& state);

// The manual control's direction for an aim: whole degrees, the step count
// from the stop, the elevation within 0..90.
ControlState stateFrom(const RotorSettings& settings, const Aim& aim);

struct InterfaceValues {
    std::uint8_t azimuth = 0;
    std::uint8_t elevation = 0;
};

// What is sent and shown for the commanded direction: the mapped values,
// limited to 0..255; at the last clockwise step (one full turn from the
// counter-clockwise stop) the clockwise end's value, so that the rotor is not
// sent back through a whole turn.
InterfaceValues commandedValues(const RotorSettings& settings, const ControlState& state);

}  // namespace rotor
