#include "planner/plan.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "common/numbers.hpp"
#include "common/satname.hpp"
#include "planner/times.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/plans/doppler.hpp"

namespace planner {

namespace {

// The search for the largest Doppler shift: samples over the whole span, at
// least ten seconds apart, then ever finer around the best of them.
constexpr tracker::UtcSecond shiftSearchSamples = 100;
constexpr tracker::UtcSecond shiftSearchMinStepSeconds = 10;

// What zelkomp computes for one second, for the row's TCA columns.
void describeTca(PlanRow& row, const tracker::ElementSet& set, const tracker::Station& station) {
    // Reads row.pass.tca, so the pass must be in the row before this is called.
    const tracker::UtcMoment moment = utcMomentOf(row.pass.tca.second);
    const tracker::Observation obs = tracker::computePosition(set, station, moment.dayNumber);
    row.orbitNumber = obs.orbitNumber;
    row.sunlight = tracker::computeSunlight(set, station, moment, obs);
}

// The rank of each group in the listing. It differs from the order of the enum, which names
// NeverRises before NeverSets, so the enum's own values cannot serve for sorting.
int kindOrder(RowKind kind) {
    switch (kind) {
        case RowKind::Pass:
            return 0;
        case RowKind::NeverSets:
            return 1;
        case RowKind::NeverRises:
            break;
    }
    return 2;
}

bool listedBefore(const PlanRow& a, const PlanRow& b) {
    if (kindOrder(a.kind) != kindOrder(b.kind))
        return kindOrder(a.kind) < kindOrder(b.kind);
    if (a.kind == RowKind::Pass) {
        // A pass whose AOS lies beyond the followed span began before all others.
        if (a.pass.aos.has_value() != b.pass.aos.has_value())
            return !a.pass.aos.has_value();
        // Two passes with the same AOS second, or both without an AOS, fall through to the slot,
        // so that neither counts as before the other unless their slots differ.
        if (a.pass.aos && a.pass.aos->second != b.pass.aos->second)
            return a.pass.aos->second < b.pass.aos->second;
    }
    return a.slot < b.slot;
}

std::vector<PlanRow> slotRows(const tracker::Station& station, const tracker::SatelliteTable& table,
                              int slot, const PlanSpan& span,
                              const std::optional<tracker::RotorTravel>& travel,
                              const tracker::FrequencyFile& frequencies) {
    const tracker::ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
    const tracker::SatelliteFrequencies* block = tracker::findFrequencies(frequencies, set.name);
    const std::int64_t* downlinkHz = block && block->downlinkHz ? &*block->downlinkHz : nullptr;
    // One model for the slot's search and its stop tests.
    const tracker::PassModel model = tracker::passModelFor(set, station);
    // With a rotor's travel the search says of each pass whether it crosses a stop.
    const tracker::PassList list =
        travel ? tracker::findPasses(model, span.startSecond, span.windowSeconds,
                                     span.minElevationDeg, *travel)
               : tracker::findPasses(model, span.startSecond, span.windowSeconds,
                                     span.minElevationDeg);
    PlanRow base;
    base.slot = slot;
    base.satelliteName = set.name;
    base.hasAttitude = tracker::hasAttitude(set);
    // An orbit through the Earth has no passes to list (run.cpp says so).
    if (list.outcome == tracker::PassOutcome::NeverRises ||
        list.outcome == tracker::PassOutcome::BelowSurface) {
        base.kind = RowKind::NeverRises;
        return {base};
    }
    base.kind =
        list.outcome == tracker::PassOutcome::NeverSets ? RowKind::NeverSets : RowKind::Pass;
    std::vector<PlanRow> rows;
    for (const tracker::Pass& pass : list.passes) {
        PlanRow row = base;
        row.pass = pass;
        describeTca(row, set, station);
        // A satellite that never sets is looked at over the span asked for.
        const bool never = row.kind == RowKind::NeverSets;
        const tracker::UtcSecond first = never ? span.startSecond : pass.firstSecond;
        const tracker::UtcSecond last =
            never ? span.startSecond + span.windowSeconds - 1 : pass.lastSecond;
        if (travel)
            row.crossesStop = pass.crossesStop;
        if (downlinkHz)
            row.dopplerMaxHz = static_cast<std::int64_t>(common::roundHalfEven(
                largestShiftHz(set, station, first, last, static_cast<long double>(*downlinkHz))));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

std::vector<PlanRow> buildPlan(const tracker::Station& station,
                               const tracker::SatelliteTable& table, const std::vector<int>& slots,
                               const PlanSpan& span,
                               const std::optional<tracker::RotorTravel>& travel,
                               const tracker::FrequencyFile& frequencies) {
    // The slots one after the other, in the calling thread. The most zelplan
    // plans, nine slots over 744 hours, takes some 40 ms of processor time;
    // threads would save a few tens of milliseconds of waiting and cost
    // processor time for their start and cold caches (measured here: 39 ms
    // in one thread, 50 ms in nine), which is what counts on a small station
    // computer that runs other station software too.
    std::vector<PlanRow> rows;
    for (const int slot : slots) {
        std::vector<PlanRow> slotRowList =
            slotRows(station, table, slot, span, travel, frequencies);
        rows.insert(rows.end(), std::make_move_iterator(slotRowList.begin()),
                    std::make_move_iterator(slotRowList.end()));
    }
    std::stable_sort(rows.begin(), rows.end(), listedBefore);
    return rows;
}

long double largestShiftHz(const tracker::ElementSet& set, const tracker::Station& station,
                           tracker::UtcSecond fromSecond, tracker::UtcSecond toSecond,
                           long double downlinkHz) {
    tracker::UtcSecond from = fromSecond;
    tracker::UtcSecond to = toSecond;
    // The first step follows the length of the span. A pass of 600 s gives 600 / 100 + 1 = 7,
    // raised to 10; a day from 0 to 86399 gives 863 + 1 = 864.
    int stepSeconds = static_cast<int>(std::max<tracker::UtcSecond>(
        shiftSearchMinStepSeconds, (toSecond - fromSecond) / shiftSearchSamples + 1));
    while (true) {
        const tracker::LargestShift best =
            tracker::largestDownlinkShift(set, station, from, to, downlinkHz, stepSeconds);
        // The only way out: the result counts once a round has looked at every second of its
        // narrowed span.
        if (stepSeconds == 1)
            return best.shiftHz;
        // The next round covers one step to each side of the best sample, cut to the caller's span
        // so that no second outside it is ever taken.
        from = std::max(fromSecond, best.second - stepSeconds);
        to = std::min(toSecond, best.second + stepSeconds);
        // Integer division with a floor of 1 makes the loop end: 864 goes to 86, 8 and then 1.
        stepSeconds = std::max(1, stepSeconds / 10);
    }
}

namespace {

std::int32_t orbitNumberAt(const tracker::ElementSet& set, const tracker::Station& station,
                           tracker::UtcSecond second) {
    return tracker::computePosition(set, station, utcMomentOf(second).dayNumber).orbitNumber;
}

// The passes of `set` whose AOS lies in orbit `orbit` before `aosSecond`: a
// search back over one orbital period (at most as far as a pass is followed).
int earlierPassesInOrbit(const tracker::ElementSet& set, const tracker::Station& station,
                         std::int32_t orbit, tracker::UtcSecond aosSecond,
                         long double minElevationDeg) {
    tracker::UtcSecond back = tracker::passFollowSeconds;
    if (set.meanMotion > 0 && std::isfinite(set.meanMotion))
        back = std::min<tracker::UtcSecond>(
            back, static_cast<tracker::UtcSecond>(std::ceil(secondsPerDay / set.meanMotion)) + 1);
    const tracker::PassList earlier =
        tracker::findPasses(set, station, aosSecond - back, back, minElevationDeg);
    int count = 0;
    for (const tracker::Pass& pass : earlier.passes)
        if (pass.aos && pass.aos->second < aosSecond &&
            orbitNumberAt(set, station, pass.aos->second) == orbit)
            ++count;
    return count;
}

}  // namespace

void identifyPasses(std::vector<PlanRow>& rows, const tracker::Station& station,
                    const tracker::SatelliteTable& table, long double minElevationDeg) {
    // Per slot: the passes counted so far in each orbit.
    std::map<std::pair<int, std::int32_t>, int> counted;
    std::map<int, bool> slotSeen;
    for (PlanRow& row : rows) {
        if (row.kind != RowKind::Pass)
            continue;
        const tracker::ElementSet& set = table.slots[static_cast<std::size_t>(row.slot)];
        PassIdentity identity;
        if (!row.pass.aos) {
            // Only the pass in progress at the start can lack its AOS.
            identity.atLos = true;
            identity.orbitNumber =
                row.pass.los ? orbitNumberAt(set, station, row.pass.los->second) : row.orbitNumber;
            row.identity = identity;
            continue;
        }
        identity.orbitNumber = orbitNumberAt(set, station, row.pass.aos->second);
        int& count = counted[{row.slot, identity.orbitNumber}];
        // Rows come sorted by AOS: only the orbit of a slot's first listed
        // pass can hold passes before the listing.
        if (!slotSeen[row.slot]) {
            slotSeen[row.slot] = true;
            count = earlierPassesInOrbit(set, station, identity.orbitNumber, row.pass.aos->second,
                                         minElevationDeg);
        }
        identity.countInOrbit = ++count;
        row.identity = identity;
    }
}

std::vector<PlanRow> nowRows(const std::vector<PlanRow>& rows, tracker::UtcSecond startSecond) {
    std::map<int, bool> nextFound;
    std::vector<PlanRow> chosen;
    for (const PlanRow& row : rows) {
        if (row.kind != RowKind::Pass) {
            chosen.push_back(row);
            continue;
        }
        const bool underWay = !row.pass.aos || row.pass.aos->second <= startSecond;
        if (underWay) {
            chosen.push_back(row);
        } else if (!nextFound[row.slot]) {
            nextFound[row.slot] = true;
            chosen.push_back(row);
        }
    }
    return chosen;
}

std::string shortName(const std::string& satelliteName) {
    std::string_view part = common::parenthesizedName(satelliteName);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    return part.empty() ? satelliteName : std::string(part);
}

std::optional<int> illuminationPercent(const PlanRow& row) {
    if (row.kind == RowKind::NeverRises || row.sunlight.eclipsed || !row.sunlight.illumination)
        return std::nullopt;
    // The illumination is held as a fraction: 0.874 becomes 87.
    return static_cast<int>(common::roundHalfEven(*row.sunlight.illumination * 100));
}

std::string illuminationText(const PlanRow& row) {
    if (row.kind == RowKind::NeverRises)
        return {};
    if (row.sunlight.eclipsed)
        return "Eklipse";
    // With never-rises and eclipsed rows dealt with above, the percent is empty here only when the
    // sunlight has no illumination value.
    if (const std::optional<int> percent = illuminationPercent(row))
        return std::to_string(*percent) + "%";
    return "Sonne";
}

std::optional<long double> squintDeg(const PlanRow& row) {
    if (row.kind == RowKind::NeverRises || row.sunlight.eclipsed)
        return std::nullopt;
    return row.sunlight.squintDeg;
}

}  // namespace planner
