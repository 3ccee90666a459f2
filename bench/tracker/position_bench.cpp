// One report's computations: position with squint, sun, eclipse and illumination.
#include <benchmark/benchmark.h>

#include "tracker/orbit.hpp"
#include "tracker/sun.hpp"

namespace {

tracker::ElementSet builtInSet() {
    tracker::ElementSet s;
    s.name = "Velka Oscar 13";
    s.epoch = 91053.11379L;
    s.inclinationDeg = 56.83L;
    s.raanDeg = 109.09L;
    s.eccentricity = 0.7128L;
    s.argPerigeeDeg = 247.86L;
    s.meanAnomalyDeg = 26.43L;
    s.meanMotion = 2.09704L;
    s.decayRate = -0.0000013L;
    s.epochRev = 2061;
    s.attitudeAa = 157.869L;
    s.attitudeDa = 52.896L;
    return s;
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
