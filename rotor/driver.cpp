#include "rotor/driver.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace rotor {

namespace {

// The rounded value as an int; the mapping never comes near int's limits
// for a 16-bit stop angle, but an absurd input must not overflow.
int roundedInt(long double value) {
    long double rounded = common::roundHalfEven(value);
    if (!(rounded > -1e9L)) return -1000000000;
    if (rounded > 1e9L) return 1000000000;
    return static_cast<int>(rounded);
}

}  // namespace

int elevationToValue(const RotorSettings& settings, long double elevationDeg) {
    long double t = elevationDeg / 90;
    long double value;
    if (settings.stopUp > settings.stopDown) {
        value = settings.stopDown + t * (settings.stopUp - settings.stopDown);
    } else {
        value = settings.stopUp + t * (settings.stopDown - settings.stopUp);
    }
    return roundedInt(value);
}

int azimuthToValue(const RotorSettings& settings, long double azimuthDeg) {
    long double f = (azimuthDeg - settings.stopAngle) / 360;
    if (f < 0) f += 1;
    long double value;
    if (settings.stopRight > settings.stopLeft) {
        value = settings.stopLeft + f * (settings.stopRight - settings.stopLeft);
    } else {
        value = settings.stopRight + f * (settings.stopLeft - settings.stopRight);
    }
    return roundedInt(value);
}

std::uint8_t clampToByte(int value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<std::uint8_t>(value);
}

void sendByte(const PortWriter& port, std::uint8_t value) {
    // No pause between the writes: the port's own speed sets the bit rate.
    for (int bit = 0; bit < 8; ++bit) {
        auto data = static_cast<std::uint8_t>((value >> 7) & 1);
        port(data);
        port(static_cast<std::uint8_t>(data + 2));
        port(data);
        value = static_cast<std::uint8_t>(value << 1);
    }
}

void sendValues(const RotorSettings& settings, const PortWriter& port, long double elevationDeg,
                std::uint8_t elevationValue, std::uint8_t azimuthValue) {
    if (!(elevationDeg > -2)) return;
    if (!settings.interfaceEnabled) return;
    sendByte(port, elevationValue);
    sendByte(port, azimuthValue);
    port(0);  // both lines rest low between frames
}

void sendPosition(const RotorSettings& settings, const PortWriter& port, long double azimuthDeg,
                  long double elevationDeg) {
    sendValues(settings, port, elevationDeg, clampToByte(elevationToValue(settings, elevationDeg)),
               clampToByte(azimuthToValue(settings, azimuthDeg)));
}

}  // namespace rotor
