// The pass plan: every listed pass of the chosen slots, with what the table
// and its other forms show for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracker/frequencies.hpp"
#include "tracker/passes.hpp"
#include "tracker/report.hpp"
#include "tracker/rotorplan.hpp"
#include "tracker/types.hpp"

namespace planner {

// What the planner is asked: the span and the minimum elevation.
struct PlanSpan {
    tracker::UtcSecond startSecond = 0;
    tracker::UtcSecond windowSeconds = 24 * 3600;  // s, > 0
    long double minElevationDeg = 0;
};

enum class RowKind {
    Pass,        // one pass
    NeverRises,  // no pass in the span: only slot and name
    NeverSets,   // above the minimum throughout: the highest point of the span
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
