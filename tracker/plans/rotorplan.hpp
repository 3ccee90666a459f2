// The rotor's plan for one pass: where the rotor points at every second from
// AOS to LOS, in the rotor's own coordinates, planned as a whole before the
// pass so that the rotor never has to turn round while the satellite is up
// when its travel allows that.
//
// Coordinates. A rotor azimuth R is a position of the rotor, in degrees, in
// the rotor's own range (0..450 for a rotor with overlap, -180..540, or for
// the interface IF-100 the one turn clockwise from its stop: ANSCHLAG to
// ANSCHLAG + 360). R points at the compass azimuth R modulo 360. A rotor
// elevation E above 90 points backwards over the top: the direction
// R + 180, 180 - E. A pass can so be flown "backwards" (R = a + 180,
// E = 180 - e), which shifts the azimuths the rotor needs by half a turn.
//
// How a plan is found. For each second the azimuths the rotor may stand at
// while pointing within a tolerance of the satellite form a few intervals
// (around a, and around a + 180 for a rotor whose elevation reaches over the
// top, repeated every 360 degrees within the travel); near the zenith they
// widen until every azimuth will do. Moving from second to second at most the
// rotor's speed, the positions reachable from AOS are carried forward as
// interval sets, and a path is read backwards from LOS. The smallest
// tolerance that still admits a path gives the plan with the least error;
// where none admits a path without leaving the satellite, the plan leaves it
// as few times as possible, at the lowest elevation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tracker/model/types.hpp"
#include "tracker/station/stationfile.hpp"

namespace tracker {

// What the rotor can do, in its own coordinates.
struct RotorTravel {
    long double minAzimuthDeg = 180;   // rotor azimuth at the counter-clockwise stop
    long double maxAzimuthDeg = 540;   // rotor azimuth at the clockwise stop
    long double maxElevationDeg = 90;  // 90, or up to 180 for a rotor that goes over the top
    long double speedDegPerS = defaultRotorSpeedDegPerS;  // of each axis
    // How far the antenna may point off the satellite.
    long double toleranceDeg = defaultRotorToleranceDeg;
};

struct RotorTravelResult {
    std::optional<RotorTravel> travel;
    std::string error;  // German, CP437, one line, when travel is empty
};

// The travel of the rotor. `reported` is the range a rotor reports of
// itself (a Hamlib rotor's limits, with the speed and tolerance fields
// ignored); without it the rotor is known only by its keys: the interface's
// one turn from ANSCHLAG (elevation to 90), or for a Hamlib rotor the
// ROTORBEREICH it is given, else that one turn too. ROTORBEREICH narrows the
// travel and must lie within what the rotor can do, AZMIN below AZMAX.
RotorTravelResult rotorTravelFromKeys(const StationRotorKeys& keys,
                                      const std::optional<RotorTravel>& reported = {});

enum class PlanKind {
    NoTurn,    // followed within the travel, elevation at most 90
    OverTop,   // the elevation goes past 90 for part or all of the pass
    WithTurn,  // the rotor leaves the satellite to turn round (or catch up)
};

// One second of the plan: the command for the rotor, and how far it then
// points from the satellite (degrees of arc).
struct RotorCommand {
    UtcSecond second = 0;
    long double azimuthDeg = 0;    // rotor coordinates
    long double elevationDeg = 0;  // 0 to maxElevationDeg
    long double errorDeg = 0;
};

struct PassPlan {
    PlanKind kind = PlanKind::NoTurn;
    std::vector<RotorCommand> commands;  // one a track point, AOS to LOS
    // Where the rotor is to stand at AOS, and how many seconds before AOS it
    // must start from the farthest position of its travel to be there.
    long double prePositionAzimuthDeg = 0;
    long double prePositionElevationDeg = 0;
    long double prePositionLeadS = 0;
    // WithTurn: how often the rotor leaves the satellite, and the highest
    // elevation of the satellite while it does.
    int turnCount = 0;
    long double turnElevationDeg = 0;
    long double maxErrorDeg = 0;  // largest errorDeg of the commands
    // The satellite's azimuth crosses one of stopAzimuthsDeg during the pass.
    bool crossesStop = false;
    // Compass azimuths (0 to below 360) of the rotor's stops, for a chart:
    // one for a rotor of exactly one turn, two otherwise.
    std::vector<long double> stopAzimuthsDeg;
};

// Plans the pass `track` (consecutive seconds, AOS to LOS, azimuth and
// elevation in degrees as the tracker computes them) for `travel`. An empty
// track gives an empty plan, and so does one with a direction that is not
// finite or seconds that do not rise, or a travel without room (AZMIN not
// below AZMAX, ELMAX outside 0..180, speed not above 0, tolerance outside
// 0..90).
PassPlan planPass(const std::vector<TrackPoint>& track, const RotorTravel& travel);

// Seconds the rotor needs from (azimuthDeg, elevationDeg), rotor
// coordinates, to the plan's AOS direction, both axes at the travel's speed.
long double prePositionSeconds(const PassPlan& plan, const RotorTravel& travel,
                               long double azimuthDeg, long double elevationDeg);

// The plan in one line for the follow screen, CP437: "Plan: 123° bis 275°,
// ohne Umdrehen", "Plan: über Kopf", "Plan: Umdrehen bei 12° Elevation".
std::string planLine(const PassPlan& plan);

// The compass azimuths of the stops of `travel` (see PassPlan).
std::vector<long double> stopAzimuths(const RotorTravel& travel);

// PassPlan::crossesStop without the plan, for a table of many passes: true
// when the satellite's azimuth passes one of the stops between two
// consecutive points of `track`, the short way round.
bool passCrossesStop(const std::vector<TrackPoint>& track, const RotorTravel& travel);

// The angle in degrees between the direction the rotor points at (rotor
// azimuth and elevation) and the direction (azimuthDeg, elevationDeg).
long double pointingErrorDeg(long double rotorAzimuthDeg, long double rotorElevationDeg,
                             long double azimuthDeg, long double elevationDeg);

}  // namespace tracker
