// Waiting for a key with a time limit, for screens that change by themselves
// (a rotor that moves, a satellite that is followed): the program sleeps in
// poll() until a key comes or the time is up, and costs nothing meanwhile.
#pragma once

#include "platform/screen/screen.hpp"

namespace platform {

// True when a key is waiting on `screen` now or arrives within
// `timeoutMs` milliseconds; then readKey() returns it at once. Also true when
// the terminal's input has gone, so that readKey() can report Esc.
bool keyWithin(TextScreen& screen, int timeoutMs);

}  // namespace platform
