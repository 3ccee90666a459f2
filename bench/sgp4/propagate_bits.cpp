// Prints what propagate gives, bit for bit in hexadecimal, for thousands of
// made-up element sets of every class (low, 12-hour and 24-hour resonant,
// other deep-space orbits, about the 225-minute limit, low and retrograde
// inclinations) at moments before and after their epochs, so that two builds
// can be compared with cmp: a change that is meant to leave the model as it
// is must leave this output as it is. With "far", the sets lie far outside
// anything a real bulletin holds (drag, mean motion, eccentricity near 1), so
// that every error the model knows is met. Each moment is asked without and
// with the resonance integrator's points kept (ResonanceSteps), and alone for
// its position (propagatePosition); a disagreement among the three is printed
// as a line of its own, beginning with "DIFFERS".
//   propagate_bits [far] > bits.txt
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string_view>
#include <variant>

#include "sgp4/sgp4.hpp"

namespace {

std::uint64_t bitsOf(double x) {
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

bool sameBits(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::memcmp(a.data(), b.data(), sizeof(double) * 3) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool far = argc > 1 && std::string_view(argv[1]) == "far";
    constexpr double pi = std::numbers::pi;
    // A fixed seed: both builds see the same sets.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 6000; ++k) {
        sgp4::Sgp4Elements e;
        e.epochJd = 2458118.5;
        e.epochJdFraction = u(rng) * 365;
        // rev/day by class
        double revs = 0;
        switch (k % 6) {
            case 0:
                revs = 11 + 6 * u(rng);
                break;
            case 1:
                revs = 0.9 + 0.2 * u(rng);
                break;
            case 2:
                revs = 1.9 + 0.2 * u(rng);
                break;
            case 3:
                revs = 0.2 + 6 * u(rng);
                break;
            case 4:
                revs = 6.4 + 2 * u(rng);
                break;
            default:
                revs = 0.5 + 16 * u(rng);
                break;
        }
        e.meanMotionRadPerMin = revs * 2 * pi / 1440;
        e.eccentricity = k % 6 == 2   ? 0.5 + 0.25 * u(rng)
                         : k % 7 == 0 ? 0.9 * u(rng)
                                      : 0.05 * u(rng) * u(rng);
        e.inclinationRad = k % 5 == 0    ? 0.2 * u(rng)
                           : k % 11 == 0 ? pi - 0.1 * u(rng)
                                         : pi * u(rng);
        if (k % 13 == 0)
            e.inclinationRad = 0;
        e.raanRad = 2 * pi * u(rng);
        e.argPerigeeRad = 2 * pi * u(rng);
        e.meanAnomalyRad = 2 * pi * u(rng);
        e.bstarPerEarthRadius = (u(rng) - 0.3) * 1e-3 * (k % 3);
        if (far) {
            e.bstarPerEarthRadius = (u(rng) - 0.5) * std::pow(10.0, 6 * u(rng));
            e.meanMotionRadPerMin = std::pow(10.0, 8 * u(rng) - 5);
            e.eccentricity = u(rng) < 0.3 ? 1 - std::pow(10.0, -12 * u(rng)) : u(rng);
        }
        const auto init = sgp4::initialise(e);
        if (const auto* error = std::get_if<sgp4::Sgp4Error>(&init)) {
            std::printf("set %d error %d\n", k, static_cast<int>(*error));
            continue;
        }
        const sgp4::Sgp4State& s = std::get<sgp4::Sgp4State>(init);
        sgp4::ResonanceSteps steps;
        for (int j = 0; j < 60; ++j) {
            // min; far out, near the epoch, and on the integrator's steps
            double t = (u(rng) - 0.4) * (j % 3 == 0 ? 2e5 : 3e3);
            if (j % 10 == 9)
                t = std::round(t / 720) * 720;
            const sgp4::Sgp4Result r = sgp4::propagate(s, t);
            std::printf("%d %d %d", k, j, static_cast<int>(r.error));
            for (double x : r.positionKm) std::printf(" %016" PRIx64, bitsOf(x));
            for (double x : r.velocityKmPerS) std::printf(" %016" PRIx64, bitsOf(x));
            std::printf("\n");
            const sgp4::Sgp4Result carried = sgp4::propagate(s, t, &steps);
            const sgp4::Sgp4Result position = sgp4::propagatePosition(s, t, nullptr);
            if (carried.error != r.error || !sameBits(carried.positionKm, r.positionKm) ||
                !sameBits(carried.velocityKmPerS, r.velocityKmPerS))
                std::printf("DIFFERS with the steps kept: set %d moment %d\n", k, j);
            if (position.error != r.error || !sameBits(position.positionKm, r.positionKm))
                std::printf("DIFFERS for the position alone: set %d moment %d\n", k, j);
        }
    }
    return 0;
}
