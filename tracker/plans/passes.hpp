// The pass search: when a satellite is above a given elevation, to the whole
// second, for the pass planner and the rotor's follow mode. The search takes
// its samples from a model's lean look and lets the exact look decide every
// second it reports; the tracker's own model is one such model (kitPassModel).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "tracker/model/diagnostics.hpp"
#include "tracker/model/orbit.hpp"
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
    // Where the search was given a rotor's travel: whether the run's azimuth
    // passes one of its stops (runCrossesStop of the run; for a satellite that
    // never sets, of the span asked for).
    std::optional<bool> crossesStop;
};

enum class PassOutcome {
    Passes,        // `passes` holds every pass listed, sorted by AOS
    NeverRises,    // no second of the span reaches the minimum elevation; `passes` empty
    NeverSets,     // above it throughout the followed span; `passes` holds one entry with
                   // no AOS or LOS, its tca the highest second of the span asked for
    BelowSurface,  // the orbit's perigee lies below the Earth's surface somewhere in the
                   // followed span: no pass is looked for; `passes` empty
};

struct PassList {
    PassOutcome outcome = PassOutcome::NeverRises;
    std::vector<Pass> passes;
};

// How far the satellite can be and how fast it can move over a span of
// seconds: the bounds on which the search's steps rest. Distances in Earth
// radii from the Earth's centre, the speed relative to the rotating Earth.
struct OrbitEnvelope {
    bool valid = false;         // false: nothing is known, the search steps blind
    bool belowSurface = false;  // the perigee lies below the surface at some second
    long double speedErPerSecond = 0;
    long double accelerationErPerSecond2 = 0;  // in the Earth's frame
    long double planeTurnRadPerSecond = 0;     // how fast the orbit's plane turns in it
    // rad/s; how fast the satellite moves along its plane, least and most (0:
    // not known), and how fast the station moves against the plane
    long double alongOrbitLeastRadPerSecond = 0;
    long double alongOrbitMostRadPerSecond = 0;
    long double stationTurnRadPerSecond = 0;
    long double leastRadiusEr = 0;
    long double greatestRadiusEr = 0;
    // rad; how much wider than on the search's sphere (the station at one
    // Earth radius, its zenith along the radius) the angle at the Earth's
    // centre between station and satellite can be at a given elevation: 0
    // for a model that sees from that sphere
    long double visibleAngleSlackRad = 0;
};

// One exact look: where the satellite is seen (unrounded, degrees) and its
// distance from the Earth's centre, Earth radii.
struct Sighting {
    TrackPoint point;
    long double radiusEr = 0;
};

// What the search asks of an orbit model for one satellite and one station:
// a lean look for its samples and bounds, the exact look that decides every
// second it reports, the envelope over a span and how far the lean elevation
// may lie from the exact one (degrees), and its rate from the exact one's
// (deg/s, where the lean look gives one). The search knows no more of the model.
struct PassModel {
    std::function<LeanLook(UtcSecond, bool withPlace, bool withRate)> lean;
    std::function<Sighting(UtcSecond)> exact;
    std::function<OrbitEnvelope(UtcSecond first, UtcSecond last)> envelope;
    long double leanToleranceDeg = 0;
    long double leanRateToleranceDegPerSecond = 0;
    // degrees; how far the exact elevation may waver from second to second
    // about a smooth course (0: it follows one), so that the highest second
    // of a flat top is looked for a little beyond where a climb stops
    long double exactJitterDeg = 0;
};

// The tracker's own model (computePosition and leanLookAt) for `set` seen
// from `station`; both are copied into it.
PassModel kitPassModel(const ElementSet& set, const Station& station);

// SGP4 and SDP4 (tracker/model/sgp4model.hpp) for `set` seen from `station`:
// the state made once, the lean look the exact one. A moment the model gives
// no position for is below every horizon.
PassModel sgp4PassModel(const ElementSet& set, const Station& station);

// The pass model of the station's orbit model: the one place the search's
// callers get their model from.
PassModel passModelFor(const ElementSet& set, const Station& station);

// Given a set, the station, the span of a search as findPasses takes it and a
// sink; says in one line when the station's model gives the set no passes
// there for a reason of its own: the kit's model puts the perigee below the
// surface (warnIfBelowSurface), or SGP4 gives no position at the span's start
// (a decayed set, say: no passes) or at its end (passes only until then).
// Returns whether it said so.
bool warnIfUnsearchable(const ElementSet& set, const Station& station, UtcSecond startSecond,
                        UtcSecond windowSeconds, const Diagnostics& warn);

// Given a set, the span of a search as findPasses takes it and a sink; says in
// one line when the kit's model puts the set's perigee below the Earth's
// surface within the followed span, where findPasses answers BelowSurface.
// Returns whether it does.
bool warnIfBelowSurface(const ElementSet& set, UtcSecond startSecond, UtcSecond windowSeconds,
                        const Diagnostics& warn);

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
PassList findPasses(const PassModel& model, UtcSecond startSecond, UtcSecond windowSeconds,
                    long double minElevationDeg);
// The same, each pass with crossesStop for `travel`: found along the looks
// the search took of the pass, where its steps reach them, rather than afresh.
PassList findPasses(const PassModel& model, UtcSecond startSecond, UtcSecond windowSeconds,
                    long double minElevationDeg, const RotorTravel& travel);

// The pass in progress at `fromSecond`, or else the first whose AOS lies in
// [fromSecond, fromSecond + maxSeconds), followed as findPasses does; empty
// when there is none, and for a satellite that never sets in the followed span.
std::optional<Pass> findNextPass(const ElementSet& set, const Station& station,
                                 UtcSecond fromSecond, UtcSecond maxSeconds,
                                 long double minElevationDeg);
std::optional<Pass> findNextPass(const PassModel& model, UtcSecond fromSecond, UtcSecond maxSeconds,
                                 long double minElevationDeg);

// Every second of the pass's followed run, firstSecond to lastSecond, as the
// tracker sees it: the track for a sky chart or a rotor's pass plan.
std::vector<TrackPoint> passTrack(const ElementSet& set, const Station& station, const Pass& pass);
std::vector<TrackPoint> passTrack(const PassModel& model, const Pass& pass);

// Whether the satellite's azimuth, followed second by second from `firstSecond`
// to `lastSecond`, passes one of the stops of `travel` between two consecutive
// seconds: passCrossesStop (tracker/plans/rotorplan.hpp) of that track, found without
// computing every second of it.
bool runCrossesStop(const ElementSet& set, const Station& station, UtcSecond firstSecond,
                    UtcSecond lastSecond, const RotorTravel& travel);
bool runCrossesStop(const PassModel& model, UtcSecond firstSecond, UtcSecond lastSecond,
                    const RotorTravel& travel);

}  // namespace tracker
