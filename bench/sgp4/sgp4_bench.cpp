// One propagate call: a low orbit (SGP4), a non-resonant deep-space orbit, and
// the 12-hour and 24-hour resonant ones, whose integrator steps 720 minutes
// from the epoch on every call, so their cost grows with the time from it;
// the same with the integrator's points kept between calls, as the pass
// search keeps them, and the position alone (propagatePosition). Also
// initialise, and the look angles of one state.
#include <benchmark/benchmark.h>

#include <numbers>
#include <variant>

#include "sgp4/look_angles.hpp"
#include "sgp4/sgp4.hpp"

namespace {

struct Set {
    double epochJd, epochDay, bstar, inclDeg, raanDeg, ecc, argpDeg, meanAnomalyDeg, revPerDay;
};

// From the kit's test bulletin (epochs 20 to 22 January 2018).
constexpr Set iss = {2458118.5, 20.89808844, 0.38550e-4, 51.6424,    32.9776,
                     0.0003646, 28.7227,     39.5332,    15.54190080};
constexpr Set xmm = {2458118.5, 22.04501424, 0.0,    69.8243,   353.2400,
                     0.8091637, 95.9983,     0.4667, 0.50137542};
constexpr Set molniya = {2458118.5, 20.26804789, -0.33145e-3, 61.7322,   97.8943,
                         0.7424763, 276.4977,    11.7733,     2.00578499};
constexpr Set meteosat = {2458118.5, 20.66448600, 0.0,     0.8615,    19.7927,
                          0.0001834, 253.4930,    86.6796, 1.00273123};

sgp4::Sgp4Elements elementsOf(const Set& s) {
    constexpr double rad = std::numbers::pi / 180;
    sgp4::Sgp4Elements e;
    e.epochJd = s.epochJd;
    e.epochJdFraction = s.epochDay;
    e.bstarPerEarthRadius = s.bstar;
    e.inclinationRad = s.inclDeg * rad;
    e.raanRad = s.raanDeg * rad;
    e.eccentricity = s.ecc;
    e.argPerigeeRad = s.argpDeg * rad;
    e.meanAnomalyRad = s.meanAnomalyDeg * rad;
    e.meanMotionRadPerMin = s.revPerDay * 2 * std::numbers::pi / 1440;
    return e;
}

sgp4::Sgp4State stateOf(const Set& s) {
    return std::get<sgp4::Sgp4State>(sgp4::initialise(elementsOf(s)));
}

// Moments from `fromMin` on, a little later each time so nothing is computed once only.
void propagateFrom(benchmark::State& state, const Set& set, double fromMin) {
    const sgp4::Sgp4State s = stateOf(set);
    double t = fromMin;
    for (auto _ : state) {
        sgp4::Sgp4Result r = sgp4::propagate(s, t);
        benchmark::DoNotOptimize(r);
        t += 0.01;
        if (t > fromMin + 600)
            t = fromMin;
    }
}

void BM_PropagateNearEarth(benchmark::State& state) {
    propagateFrom(state, iss, 0);
}
void BM_PropagateDeepSpace(benchmark::State& state) {
    propagateFrom(state, xmm, 0);
}
void BM_PropagateResonant12h(benchmark::State& state) {
    propagateFrom(state, molniya, 0);
}
void BM_PropagateResonant24h(benchmark::State& state) {
    propagateFrom(state, meteosat, 0);
}
// Ten days after the epoch: twenty integrator steps.
void BM_PropagateResonant12hDay10(benchmark::State& state) {
    propagateFrom(state, molniya, 14400);
}

// The pass search's way: moments a second apart ten days out, the
// integrator's points kept from call to call, and the position alone.
void carriedFrom(benchmark::State& state, const Set& set, double fromMin, bool positionOnly) {
    const sgp4::Sgp4State s = stateOf(set);
    sgp4::ResonanceSteps steps;
    double t = fromMin;
    for (auto _ : state) {
        sgp4::Sgp4Result r =
            positionOnly ? sgp4::propagatePosition(s, t, &steps) : sgp4::propagate(s, t, &steps);
        benchmark::DoNotOptimize(r);
        t += 1.0 / 60;
        if (t > fromMin + 600)
            t = fromMin;
    }
}
void BM_CarriedResonant12hDay10(benchmark::State& state) {
    carriedFrom(state, molniya, 14400, false);
}
void BM_CarriedResonant24hDay10(benchmark::State& state) {
    carriedFrom(state, meteosat, 14400, false);
}
void BM_PositionNearEarth(benchmark::State& state) {
    carriedFrom(state, iss, 0, true);
}
void BM_PositionResonant12hDay10(benchmark::State& state) {
    carriedFrom(state, molniya, 14400, true);
}

void BM_InitialiseNearEarth(benchmark::State& state) {
    const sgp4::Sgp4Elements e = elementsOf(iss);
    for (auto _ : state) benchmark::DoNotOptimize(sgp4::initialise(e));
}
void BM_InitialiseDeepSpace(benchmark::State& state) {
    const sgp4::Sgp4Elements e = elementsOf(molniya);
    for (auto _ : state) benchmark::DoNotOptimize(sgp4::initialise(e));
}

void BM_SightFromTeme(benchmark::State& state) {
    const sgp4::Sgp4Result r = sgp4::propagate(stateOf(iss), 100);
    const sgp4::GeodeticPlace station{11.5, 48.15, 520};
    double jd = 2458139.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sgp4::sightFromTeme(r.positionKm, r.velocityKmPerS, jd, station));
        jd += 1e-7;
    }
}

}  // namespace

BENCHMARK(BM_PropagateNearEarth);
BENCHMARK(BM_PropagateDeepSpace);
BENCHMARK(BM_PropagateResonant12h);
BENCHMARK(BM_PropagateResonant24h);
BENCHMARK(BM_PropagateResonant12hDay10);
BENCHMARK(BM_CarriedResonant12hDay10);
BENCHMARK(BM_CarriedResonant24hDay10);
BENCHMARK(BM_PositionNearEarth);
BENCHMARK(BM_PositionResonant12hDay10);
BENCHMARK(BM_InitialiseNearEarth);
BENCHMARK(BM_InitialiseDeepSpace);
BENCHMARK(BM_SightFromTeme);

BENCHMARK_MAIN();
