// The rotor interface IF-100/PC as a rotor kind: frames of two values on the
// printer port, one turn of travel clockwise from the stop, nothing reported.
// And the port at start: its address found and tested before it is opened.
#pragma once

#include <string>

#include "platform/parport.hpp"
#include "rotor/direction.hpp"
#include "rotor/rotor_kind.hpp"

namespace rotor {

RotorKind interfaceKind(const RotorSettings& settings);

enum class PortInitResult {
    Ready,
    AddressUndefined,  // the port's address is 0 after masking
    AddressBelow200h,  // 1..1FFh after masking
    NoDevice,
    NoPermission,
    Busy,
    Unusable,
};

// Finds the port's address (masked with 3FFh) and tests it; only then opens
// the port, writes 0 (both interface lines low) and sets the start direction.
PortInitResult initRotorPort(RotorSettings& settings, platform::ParallelPort& port,
                             ControlState& state);

// The one line that says why the port cannot be used (CP437).
std::string portFailureMessage(PortInitResult result, const platform::ParallelPort& port);

}  // namespace rotor
