// The pass search: when a satellite is above a given elevation, to the whole
// second, from the tracker's own model (computePosition), for the pass planner
// and the rotor's follow mode.
#pragma once

#include <optional>
#include <vector>

#include "tracker/model/types.hpp"
#include "tracker/plans/rotorplan.hpp"

namespace tracker {

// How far a pass is followed beyond the span asked for, before the start and
// after the end; an AOS or LOS further away stays unknown.
// s; one day; the program's own value
inline constexpr UtcSecond passFollowSeconds = 86400;

// One pass: a maximal run of whole seconds t with e(t) >= the minimum
// elevation, e(t) the unrounded elevation computePosition gives for day
// number t / 86400. Angles in degrees, as LineOfSight.
struct Pass {
    std::optional<TrackPoint> aos;  // the run's first second; empty: beyond the followed span
    TrackPoint tca;                 // the highest e of the followed seconds, the first on a tie
    std::optional<TrackPoint> los;  // the run's last second; empty: beyond the followed span
    // The run's seconds within the followed span: aos/los seconds where known.
    UtcSecond firstSecond = 0;
    UtcSecond lastSecond = 0;
};

enum class PassOutcome {
    Passes,      // `passes` holds every pass listed, sorted by AOS
    NeverRises,  // no second of the span reaches the minimum elevation; `passes` empty
    NeverSets,   // above it throughout the followed span; `passes` holds one entry with
                 // no AOS or LOS, its tca the highest second of the span asked for
};

struct PassList {
    PassOutcome outcome = PassOutcome::NeverRises;
    std::vector<Pass> passes;
};

// Where the satellite of `set` is seen from `station` at whole second `second`,
// unrounded (degrees); not finite only for a set that cannot be propagated.
TrackPoint trackPointAt(const ElementSet& set, const Station& station, UtcSecond second);

// Given a set, the station, the span's first second and its length (s, > 0) and the
// minimum elevation (degrees); returns every pass whose AOS lies in
// [startSecond, startSecond + windowSeconds), and the pass in progress at startSecond
// with its AOS found backwards. A pass is followed at most passFollowSeconds before
// the start and after the span's end. Exact: the passes, AOS, TCA and LOS are
// those a test of every second finds, a pass of a single second included.
PassList findPasses(const ElementSet& set, const Station& station, UtcSecond startSecond,
                    UtcSecond windowSeconds, long double minElevationDeg);

// The pass in progress at `fromSecond`, or else the first whose AOS lies in
// [fromSecond, fromSecond + maxSeconds), followed as findPasses does; empty
// when there is none, and for a satellite that never sets in the followed span.
std::optional<Pass> findNextPass(const ElementSet& set, const Station& station,
                                 UtcSecond fromSecond, UtcSecond maxSeconds,
                                 long double minElevationDeg);

// Every second of the pass's followed run, firstSecond to lastSecond, as the
// tracker sees it: the track for a sky chart or a rotor's pass plan.
std::vector<TrackPoint> passTrack(const ElementSet& set, const Station& station, const Pass& pass);

// Whether the satellite's azimuth, followed second by second from `firstSecond`
// to `lastSecond`, passes one of the stops of `travel` between two consecutive
// seconds: passCrossesStop (tracker/plans/rotorplan.hpp) of that track, found without
// computing every second of it.
bool runCrossesStop(const ElementSet& set, const Station& station, UtcSecond firstSecond,
                    UtcSecond lastSecond, const RotorTravel& travel);

}  // namespace tracker
