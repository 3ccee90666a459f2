// One report's computations: position, sun, eclipse, illumination and squint.
#include <benchmark/benchmark.h>

#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/report.hpp"
#include "tracker/station/loading.hpp"

namespace {

// The built-in set, as the tracker installs it when no data set file loads.
tracker::ElementSet builtInSet() {
    tracker::SatelliteTable table;
    tracker::installDefaultSet(table);
    return table.slots[1];
}

// `localTime` on the default station's clock (UTC+1).
void reportComputations(benchmark::State& state, const platform::LocalTime& localTime) {
    const tracker::ElementSet set = builtInSet();
    const tracker::Station station;
    const tracker::ClockReading clock = tracker::clockReadingFrom(localTime);
    tracker::UtcMoment moment = tracker::utcMoment(clock, station.timeZoneHours);
    for (auto _ : state) {
        const tracker::Observation obs = tracker::computePosition(set, station, moment.dayNumber);
        tracker::Sunlight sunlight = tracker::computeSunlight(set, station, moment, obs);
        benchmark::DoNotOptimize(obs);
        benchmark::DoNotOptimize(sunlight);
        // A slightly different moment each time, so nothing is computed once only.
        moment.dayNumber += 1e-7L;
    }
}

// 1 March 1991 12:00 UTC: a year of the stored sun table.
void BM_Report1991(benchmark::State& state) {
    reportComputations(state, {.year = 1991, .month = 3, .day = 1, .hour = 13});
}
// 22 December 2026 12:00 UTC: a year whose sun row is computed.
void BM_Report2026(benchmark::State& state) {
    reportComputations(state, {.year = 2026, .month = 12, .day = 22, .hour = 13});
}

BENCHMARK(BM_Report1991);
BENCHMARK(BM_Report2026);

}  // namespace

BENCHMARK_MAIN();
