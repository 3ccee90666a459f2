// The rotor utility as a program: the station file, the rotor at start, the
// screen, then the follow mode and the manual control.
#pragma once

namespace rotor {

// The whole program in the current directory; its result is the exit status.
// `slot` 1..9 follows that satellite of the tracker's table; 0 is the
// manual control alone.
int runRotorUtility(int slot = 0);

}  // namespace rotor
