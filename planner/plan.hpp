// The pass plan: every listed pass of the chosen slots, with what the table
// and its other forms show for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planner/times.hpp"
#include "tracker/model/types.hpp"
#include "tracker/plans/passes.hpp"
#include "tracker/plans/rotorplan.hpp"
#include "tracker/report.hpp"
#include "tracker/station/frequencies.hpp"

namespace planner {

// What the planner is asked: the span and the minimum elevation.
struct PlanSpan {
    tracker::UtcSecond startSecond = 0;
    tracker::UtcSecond windowSeconds = 24 * secondsPerHour;  // s, > 0
    long double minElevationDeg = 0;
};

enum class RowKind {
    Pass,        // one pass
    NeverRises,  // no pass in the span: only slot and name
    NeverSets,   // above the minimum throughout: the highest point of the span
};

// Where a pass stands among the passes of its orbit, for a calendar event
// that is to keep its identity whatever the window it was listed in: the
// orbit number (zelkomp's count) at the AOS, and the pass's place among the
// passes whose AOS lies in that orbit, from 1. A pass whose AOS lies beyond
// the followed span is counted at its LOS instead (`atLos`).
struct PassIdentity {
    std::int32_t orbitNumber = 0;
    int countInOrbit = 1;
    bool atLos = false;
};

// One line of the plan.
struct PlanRow {
    int slot = 0;               // 1..9
    std::string satelliteName;  // CP437, as loaded
    RowKind kind = RowKind::Pass;
    tracker::Pass pass;               // Pass and NeverSets; for NeverSets only its tca
    std::int32_t orbitNumber = 0;     // at the TCA, as zelkomp counts orbits
    tracker::Sunlight sunlight;       // at the TCA, as zelkomp prints it
    bool hasAttitude = false;         // the set has attitude lines
    std::optional<bool> crossesStop;  // the rotor's pass plan crosses its stop; empty: not known
    // The downlink's shift of largest magnitude over the pass (for NeverSets
    // over the span asked for), whole Hz, positive while the satellite
    // approaches (heard higher); empty where the frequency file gives the
    // satellite no downlink.
    std::optional<std::int64_t> dopplerMaxHz;
    // Filled by identifyPasses for the pass rows; empty until then.
    std::optional<PassIdentity> identity;
};

// Given the station, the loaded table, the slots to plan (each 1..slotCount),
// the span, the rotor's travel (none: crossesStop stays empty) and the
// frequency file (a satellite without a downlink there: dopplerMaxHz stays
// empty); returns the rows, passes sorted by AOS (an unknown AOS first) then
// slot, then the never-sets lines and the never-rises lines by slot.
std::vector<PlanRow> buildPlan(const tracker::Station& station,
                               const tracker::SatelliteTable& table, const std::vector<int>& slots,
                               const PlanSpan& span,
                               const std::optional<tracker::RotorTravel>& travel,
                               const tracker::FrequencyFile& frequencies);

// Fills the identity of every pass row of `rows` (a plan as buildPlan gives
// it, for the same station, table and minimum elevation). A pass of an
// orbit that began before the first listed pass of its slot is counted
// with the passes of that orbit before it, found by a search back over one
// orbital period, so that the count does not depend on the window.
void identifyPasses(std::vector<PlanRow>& rows, const tracker::Station& station,
                    const tracker::SatelliteTable& table, long double minElevationDeg);

// What --jetzt shows: of each slot the pass under way at `startSecond` (its
// AOS at or before it, or beyond the followed span) and the next pass that
// rises after it, its never-sets or its never-rises line; in the order of
// `rows`.
std::vector<PlanRow> nowRows(const std::vector<PlanRow>& rows, tracker::UtcSecond startSecond);

// The name the table and the charts show: the part in parentheses of the
// stored name ("AO-7" of "OSCAR7(AO-7)", as names are matched), the whole
// name when there is none or it is blank; CP437.
std::string shortName(const std::string& satelliteName);

// Given a set, the station, a span of whole UTC seconds (from <= to) and a
// downlink at the satellite (Hz); returns the downlink's shift of largest
// magnitude over the span's whole seconds, Hz, heard minus sent. Sampled
// at both ends and some 100 times between (ten seconds apart at least), then
// ever finer around the best sample down to every second: the shift changes
// smoothly, so this is the largest second's unless two maxima far apart
// differ by less than the shift moves within one coarse step.
long double largestShiftHz(const tracker::ElementSet& set, const tracker::Station& station,
                           tracker::UtcSecond fromSecond, tracker::UtcSecond toSecond,
                           long double downlinkHz);

// The illumination as zelkomp prints it: "Eklipse" in the shadow, the
// percent ("87%") with attitude lines, "Sonne" for a lit set without; the
// percent alone (87) for the machine-read forms is illuminationPercent.
std::string illuminationText(const PlanRow& row);
std::optional<int> illuminationPercent(const PlanRow& row);

// The squint at the TCA in degrees, where the set has attitude lines and the
// satellite is lit (zelkomp's rule).
std::optional<long double> squintDeg(const PlanRow& row);

}  // namespace planner
