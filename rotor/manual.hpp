// The manual control: the cursor keys turn the commanded direction one degree
// a key, every pass sends it; a rotor that reports is shown once a second.
#pragma once

#include "rotor/direction.hpp"
#include "rotor/display.hpp"
#include "rotor/frontend.hpp"

namespace rotor {

// The key loop from `state`, until Esc.
void runManualControl(Display& display, Rotor& rotor, ControlState state);

}  // namespace rotor
