// One report's computations: position with squint, sun, eclipse and illumination.
#include <benchmark/benchmark.h>

#include "tracker/loading.hpp"
#include "tracker/orbit.hpp"
#include "tracker/sun.hpp"

namespace {

// The built-in set, as the tracker installs it when no data set file loads.
tracker::ElementSet builtInSet() {
    tracker::SatelliteTable table;
    tracker::installDefaultSet(table);
    return table.slots[1];
}

void reportComputations(benchmark::State& state, int year, long double dayNumber,
                        long double dayOfYear) {
    const tracker::ElementSet set = builtInSet();
    const tracker::Station station;
    long double d = dayNumber;
    for (auto _ : state) {
        tracker::Observation obs = tracker::computePosition(set, station, d);
        tracker::computeSun(obs, dayOfYear, year);
        if (!tracker::isEclipsed(obs))
            tracker::computeIllumination(obs, set);
        benchmark::DoNotOptimize(obs);
        // A slightly different moment each time, so nothing is computed once only.
        d += 1e-7L;
    }
}

// 1 March 1991 12:00 UTC: a year of the stored sun table.
void BM_Report1991(benchmark::State& state) {
    reportComputations(state, 1991, 33298.5L, 60.5L);
}
// 22 December 2026 12:00 UTC: a year whose sun row is computed.
void BM_Report2026(benchmark::State& state) {
    reportComputations(state, 2026, 46378.5L, 356.5L);
}

BENCHMARK(BM_Report1991);
BENCHMARK(BM_Report2026);

}  // namespace

BENCHMARK_MAIN();
