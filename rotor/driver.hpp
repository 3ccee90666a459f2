// The rotor interface IF-100/PC: a direction becomes two 8-bit values, which
// are shifted out bit by bit on two data lines of the printer port (bit 0
// data, bit 1 clock): elevation first, then azimuth, most significant bit
// first, each bit as the writes b, b+2, b; then a closing 0. 49 writes a frame.
#pragma once

#include <cstdint>
#include <functional>

#include "rotor/station.hpp"

namespace rotor {

// Writes one byte to the printer port's data register.
using PortWriter = std::function<void(std::uint8_t)>;

inline constexpr int frameWrites = 49;

// The interface value for an elevation in degrees: 0 gives the lower and 90
// the higher of the two elevation stop values. Rounded, not limited.
int elevationToValue(const RotorSettings& settings, long double elevationDeg);
// The interface value for an azimuth in degrees: the stop angle gives the
// lower azimuth stop value, one turn clockwise spans up to the higher.
// Rounded, not limited.
int azimuthToValue(const RotorSettings& settings, long double azimuthDeg);

// A value as the interface can take it: limited to 0..255.
std::uint8_t clampToByte(int value);

// Shifts one byte out, most significant bit first.
void sendByte(const PortWriter& port, std::uint8_t value);

// The frame for two interface values (elevation first), unless the
// elevation is at or below -2 degrees or the interface is not activated:
// then nothing is written.
void sendValues(const RotorSettings& settings, const PortWriter& port, long double elevationDeg,
                std::uint8_t elevationValue, std::uint8_t azimuthValue);

// The frame for a direction, its values limited to 0..255.
void sendPosition(const RotorSettings& settings, const PortWriter& port, long double azimuthDeg,
                  long double elevationDeg);

}  // namespace rotor
