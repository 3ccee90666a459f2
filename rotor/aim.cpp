#include "rotor/aim.hpp"

#include <cmath>

namespace rotor {

long double turnFromStop(const RotorSettings& settings, long double azimuthDeg) {
    long double turn = std::fmod(azimuthDeg - settings.stopAngle, 360.0L);
    if (turn < 0)
        turn += 360;
    if (turn >= 360)
        turn -= 360;  // fmod of a tiny negative value plus 360
    return turn;
}

long double rotorAzimuth(const RotorSettings& settings, const RotorLimits& limits,
                         long double turnDeg) {
    const long double wanted = settings.stopAngle + turnDeg;
    const long double low = limits.minAzimuthDeg;
    const long double high = limits.maxAzimuthDeg;
    if (wanted >= low && wanted <= high)
        return wanted;
    // The whole turns that bring `wanted` to or above the lower limit, then
    // the candidates one turn either side of that.
    long double best = 0;
    bool found = false;
    long double first = wanted + 360 * std::ceil((low - wanted) / 360);
    for (long double candidate : {first - 360, first, first + 360}) {
        if (candidate < low || candidate > high)
            continue;
        if (!found || std::fabs(candidate - wanted) < std::fabs(best - wanted)) {
            best = candidate;
            found = true;
        }
    }
    if (found)
        return best;
    // A rotor of less than one turn, and a direction in its gap: the limit
    // that lies nearer round the circle.
    auto around = [](long double from, long double to) {
        long double d = std::fmod(std::fabs(from - to), 360.0L);
        return d > 180 ? 360 - d : d;
    };
    return around(wanted, low) <= around(wanted, high) ? low : high;
}

long double rotorElevation(const RotorLimits& limits, long double elevationDeg) {
    if (elevationDeg < limits.minElevationDeg)
        return limits.minElevationDeg;
    if (elevationDeg > limits.maxElevationDeg)
        return limits.maxElevationDeg;
    return elevationDeg;
}

bool turnsRound(long double fromAzimuthDeg, long double toAzimuthDeg) {
    return std::fabs(toAzimuthDeg - fromAzimuthDeg) > 180;
}

}  // namespace rotor
