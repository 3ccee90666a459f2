// The radio's part of one second of the follow loop.
#pragma once

#include <optional>

#include "rotor/display.hpp"
#include "rotor/frontend.hpp"
#include "rotor/radio.hpp"
#include "tracker/plans/passes.hpp"

namespace rotor {

class RigWorker;

// The range rate of `dayNumber` (days, UTC) while the satellite is up, or of
// the AOS of `pass` while it lies ahead of `second`: `rig`'s thread tunes
// for it, and `radio` becomes what it tuned last (without a rig, `radio`
// only shows the frequencies); its rows are drawn, and a failure of the rig
// stands on the status row while the rotor (none: the radio is followed
// alone) has none of its own. The offsets are `radio`'s, which the keys move.
void followRadio(Display& display, Radio& radio, RigWorker* rig, const Rotor* rotor,
                 const tracker::ElementSet& set, const tracker::Station& station,
                 long double dayNumber, tracker::UtcSecond second,
                 const std::optional<tracker::Pass>& pass);

}  // namespace rotor
