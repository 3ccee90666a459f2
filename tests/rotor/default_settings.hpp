// The rotor settings a station file with only the keyword line gives, at the
// simulated port's address: the calibration most rotor tests start from.
#pragma once

#include "rotor/station.hpp"

namespace rotortest {

inline rotor::RotorSettings defaults() {
    rotor::RotorSettings s;
    s.interfaceEnabled = true;
    s.stopRight = 255;
    s.stopLeft = 0;
    s.stopUp = 127;
    s.stopDown = 0;
    s.stopAngle = 180;
    s.printerIndex = 1;
    s.portAddress = 0x378;
    return s;
}

}  // namespace rotortest
