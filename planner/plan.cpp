#include "planner/plan.hpp"

#include <algorithm>
#include <thread>

#include "common/numbers.hpp"
#include "planner/times.hpp"
#include "tracker/orbit.hpp"

namespace planner {

namespace {

// What zelkomp computes for one second, for the row's TCA columns.
void describeTca(PlanRow& row, const tracker::ElementSet& set, const tracker::Station& station) {
    const tracker::UtcMoment moment = utcMomentOf(row.pass.tca.second);
    const tracker::Observation obs = tracker::computePosition(set, station, moment.dayNumber);
    row.orbitNumber = obs.orbitNumber;
    row.sunlight = tracker::computeSunlight(set, station, moment, obs);
}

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
        if (a.pass.aos && a.pass.aos->second != b.pass.aos->second)
            return a.pass.aos->second < b.pass.aos->second;
    }
    return a.slot < b.slot;
}

}  // namespace

std::vector<PlanRow> buildPlan(const tracker::Station& station,
                               const tracker::SatelliteTable& table, const std::vector<int>& slots,
                               const PlanSpan& span) {
    // Each satellite's search stands alone: one thread a slot.
    std::vector<tracker::PassList> lists(slots.size());
    {
        std::vector<std::jthread> searches;
        for (std::size_t i = 0; i < slots.size(); ++i)
            searches.emplace_back([&, i] {
                lists[i] =
                    tracker::findPasses(table.slots[static_cast<std::size_t>(slots[i])], station,
                                        span.startSecond, span.windowSeconds, span.minElevationDeg);
            });
    }
    std::vector<PlanRow> rows;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int slot = slots[i];
        const tracker::ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
        const tracker::PassList& list = lists[i];
        PlanRow base;
        base.slot = slot;
        base.satelliteName = set.name;
        base.hasAttitude = tracker::hasAttitude(set);
        if (list.outcome == tracker::PassOutcome::NeverRises) {
            base.kind = RowKind::NeverRises;
            rows.push_back(base);
            continue;
        }
        base.kind =
            list.outcome == tracker::PassOutcome::NeverSets ? RowKind::NeverSets : RowKind::Pass;
        for (const tracker::Pass& pass : list.passes) {
            PlanRow row = base;
            row.pass = pass;
            describeTca(row, set, station);
            rows.push_back(row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), listedBefore);
    return rows;
}

std::optional<int> illuminationPercent(const PlanRow& row) {
    if (row.kind == RowKind::NeverRises || row.sunlight.eclipsed || !row.sunlight.illumination)
        return std::nullopt;
    return static_cast<int>(common::roundHalfEven(*row.sunlight.illumination * 100));
}

std::string illuminationText(const PlanRow& row) {
    if (row.kind == RowKind::NeverRises)
        return {};
    if (row.sunlight.eclipsed)
        return "Eklipse";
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
