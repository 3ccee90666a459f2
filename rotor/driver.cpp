#include "rotor/driver.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace rotor {

namespace {

// The rounded value as an int; the mapping never comes near int's limits
// for a 16-bit stop angle, but an absurd input must not overflow.
int roundedInt(long double value) {
    long double rounded = common::roundHalfEven(value);
    if (!(rounded > -1e9L))
        return -1000000000;
    if (rounded > 1e9L)
        return 1000000000;
    return static_cast<int>(rounded);
}

// The value `fraction` of the way from the lower to the higher of two stop
// values, whichever of the two holds which.
long double betweenStops(std::uint8_t one, std::uint8_t other, long double fraction) {
    if (one > other)
        return other + fraction * (one - other);
    return one + fraction * (other - one);
}

}  // namespace

int elevationToValue(const RotorSettings& settings, long double elevationDeg) {
    long double t = elevationDeg / 90;
    return roundedInt(betweenStops(settings.stopUp, settings.stopDown, t));
}

int azimuthToValue(const RotorSettings& settings, long double azimuthDeg) {
    long double f = (azimuthDeg - settings.stopAngle) / 360;
    if (f < 0)
        f += 1;
    return roundedInt(betweenStops(settings.stopRight, settings.stopLeft, f));
}

std::uint8_t clampToByte(int value) {
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<std::uint8_t>(value);
}

void sendByte(const PortWriter& port, std::uint8_t value) {
    // No pause between the writes: the port's own speed sets the bit rate.
    for (int bit = 0; bit < wire::bitsPerValue; ++bit) {
        std::uint8_t data =
            (value & wire::mostSignificantBit) ? wire::dataLine : wire::bothLinesLow;
        port(data);
        port(static_cast<std::uint8_t>(data | wire::clockLine));
        port(data);
        value = static_cast<std::uint8_t>(value << 1);
    }
}

void sendValues(const RotorSettings& settings, const PortWriter& port, long double elevationDeg,
                std::uint8_t elevationValue, std::uint8_t azimuthValue) {
    if (!(elevationDeg > elevationLimitDeg))
        return;
    if (!settings.interfaceEnabled)
        return;
    sendByte(port, elevationValue);
    sendByte(port, azimuthValue);
    port(wire::bothLinesLow);
}

void sendPosition(const RotorSettings& settings, const PortWriter& port, long double azimuthDeg,
                  long double elevationDeg) {
    sendValues(settings, port, elevationDeg, clampToByte(elevationToValue(settings, elevationDeg)),
               clampToByte(azimuthToValue(settings, azimuthDeg)));
}

}  // namespace rotor
