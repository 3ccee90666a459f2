// What velka does before each pass: the pass search, the pass's track and
// its plan for the rotor, for a low pass and for AO-13's long Molniya pass.
#include <benchmark/benchmark.h>

#include <string>

#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/plans/passes.hpp"
#include "tracker/plans/rotorplan.hpp"
#include "tracker/station/loading.hpp"

namespace {

// The input that the benchmarks share: the element set, a station left at its defaults, and one
// pass with its track already computed.
struct PassCase {
    tracker::ElementSet set;
    tracker::Station station;
    tracker::Pass pass;
    std::vector<tracker::TrackPoint> track;
};

// The first pass after the epoch of the set in fixture `file` whose run
// lasts at least `minSeconds`.
PassCase firstPass(const std::string& file, long minSeconds) {
    PassCase c;
    tracker::loadDataSetFile(std::string(PLAN_BENCH_FIXTURES) + "/" + file, 1, c.set);
    // The cast drops the fraction of a second, so the search starts on a whole second.
    auto from = static_cast<tracker::UtcSecond>(tracker::epochDayNumber(c.set) * 86400);
    // At most 200 passes are tried, each looked for within two days of `from`; the loop ends early
    // when a search finds none.
    for (int k = 0; k < 200; ++k) {
        auto pass = tracker::findNextPass(c.set, c.station, from, 2 * 86400, 0);
        if (!pass)
            break;
        // A pass without both aos and los is skipped, however long it is. With minSeconds 300, a
        // run from second 1000 to 1299 is too short and one to 1300 is taken.
        if (pass->aos && pass->los && pass->lastSecond - pass->firstSecond >= minSeconds) {
            c.pass = *pass;
            c.track = tracker::passTrack(c.set, c.station, c.pass);
            return c;
        }
        // Starting one second past the end keeps the search from returning the same pass again.
        from = pass->lastSecond + 1;
    }
    // With no match the track stays empty, which shows in the results as a "seconds" counter of 0.
    return c;
}

const PassCase& longPass() {
    // The static is filled on the first call and then shared, so the file is loaded and searched
    // once per process.
    static const PassCase c = firstPass("ao13.sat", 4 * 3600);
    return c;
}
const PassCase& lowPass() {
    static const PassCase c = firstPass("passes/ISS.SAT", 300);
    return c;
}

// A rotor with 90 degrees of overlap, and the interface's one turn.
const tracker::RotorTravel overlap{0, 450, 90, 6, 5};
const tracker::RotorTravel oneTurn{180, 540, 90, 6, 5};
const tracker::RotorTravel overTop{0, 360, 180, 6, 5};

// Taking a function instead of a case puts the loading off until the benchmark runs, since
// BENCHMARK_CAPTURE registers during static initialisation. The call stands before the loop, so
// its cost is not timed.
void BM_FindNextPass(benchmark::State& state, const PassCase& (*which)()) {
    const PassCase& c = which();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tracker::findNextPass(c.set, c.station, c.pass.firstSecond - 600, 2 * 86400, 0));
    // The counter is the number of track points, not a measured time.
    state.counters["seconds"] = static_cast<double>(c.track.size());
}

void BM_PassTrack(benchmark::State& state, const PassCase& (*which)()) {
    const PassCase& c = which();
    for (auto _ : state) benchmark::DoNotOptimize(tracker::passTrack(c.set, c.station, c.pass));
}

void BM_PlanPass(benchmark::State& state, const PassCase& (*which)(),
                 const tracker::RotorTravel* travel) {
    const PassCase& c = which();
    // The track comes ready from the case, so only the planning is timed.
    for (auto _ : state) benchmark::DoNotOptimize(tracker::planPass(c.track, *travel));
    state.counters["seconds"] = static_cast<double>(c.track.size());
}

BENCHMARK_CAPTURE(BM_FindNextPass, ao13, longPass)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNextPass, low, lowPass)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PassTrack, ao13, longPass)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PassTrack, low, lowPass)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanPass, ao13_overlap, longPass, &overlap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanPass, ao13_oneturn, longPass, &oneTurn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanPass, ao13_overtop, longPass, &overTop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanPass, low_overlap, lowPass, &overlap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanPass, low_oneturn, lowPass, &oneTurn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanPass, low_overtop, lowPass, &overTop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
