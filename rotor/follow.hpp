// Following a satellite: about once a second the satellite's position for
// the present moment, from the tracker's own loading and propagation, goes
// to the rotor; below the horizon the antenna waits where the next pass
// rises.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rotor/display.hpp"
#include "rotor/frontend.hpp"
#include "rotor/keys.hpp"
#include "rotor/radio.hpp"
#include "tracker/model/types.hpp"
#include "tracker/plans/passes.hpp"
#include "tracker/plans/rotorplan.hpp"

namespace rotor {

class RigWorker;

// The satellite is up from the whole second whose unrounded elevation is
// 0 degrees or more: the pass search's horizon, zelplan's default, so that
// velka's AOS and zelplan's are the same second. Degrees.
inline constexpr long double horizonElevationDeg = 0;

inline constexpr long riseSearchSeconds = 48L * 3600;

struct Rise {
    long secondsAhead = 0;  // whole seconds after the present whole second
    long double azimuthDeg = 0;
};

// "22.2.1991 13:45:07 UTC": the moment `secondsAhead` after the whole
// second of `clock`, in UTC by the station's time zone.
std::string utcTimeText(const tracker::ClockReading& clock, int timeZoneHours, long secondsAhead);

// What the follow mode shows of the satellite: rows 13 to 15.
struct FollowView {
    std::string name;
    tracker::Observation obs;
    bool up = false;           // at or above horizonElevationDeg
    std::optional<Rise> rise;  // searched for only while the satellite is down
    std::string riseTime;      // utcTimeText of the rise
    bool turningRound = false;
    // The tracker's warning of stale elements, else the one of a clock that
    // runs on another zone than ZEITZONE; empty when there is none.
    std::string staleWarning;
    std::string planLine;  // the next or present pass's plan, if any
};
// Rows 13 to 15, and row 16 while there is a warning.
std::vector<ScreenText> followTexts(const FollowView& view);

// How a run of the follow mode ended: Esc, or a cursor key for the manual
// control to go on with from the last direction sent.
enum class FollowEnd { Esc, ManualKey };
struct FollowOutcome {
    FollowEnd end = FollowEnd::Esc;
    Key key = Key::Esc;
    Aim lastSent;
};

// Follows `set` with `rotor` until Esc or a cursor key, or, without a rotor
// (nullptr), with the radio alone until Esc. Each pass is
// planned as a whole before it comes, for `travel` (the rotor's own
// coordinates and speed); before AOS the rotor stands where the plan
// begins. With a `radio`, its frequencies are shown and tuned for the
// present range rate, or for the next AOS's while the satellite is down.
// `rig`, when there is one, is the thread that tunes the radio's rig.
// Page Up and Page Down move the radio's uplink offset by
// smallOffsetStepHz, + and - by largeOffsetStepHz.
FollowOutcome runFollowMode(Display& display, Rotor* rotor, const tracker::ElementSet& set,
                            const tracker::Station& station, const tracker::RotorTravel& travel,
                            Radio* radio = nullptr, RigWorker* rig = nullptr);

// The line in place of the rotor's rows when there is no rotor (CP437).
std::string noRotorText();

// The key line for the uplink's offset, below the radio's rows (CP437).
std::string offsetKeysText();

// Blanks what the follow mode showed: the satellite's rows and the status row.
void clearFollowRows(Display& display);

}  // namespace rotor
