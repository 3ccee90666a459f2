// The rotor interface IF-100/PC: a direction becomes two 8-bit values, which
// are shifted out bit by bit on two data lines of the printer port. Nothing
// is read back from the interface.
#pragma once

#include <cstdint>
#include <functional>

#include "rotor/station.hpp"

namespace rotor {

// Writes one byte to the printer port's data register.
using PortWriter = std::function<void(std::uint8_t)>;

// How the interface hangs on the data register of the printer port (25-pin
// connector) and what a frame on it looks like.
namespace wire {
// Register bit 0, connector pin 2: the bit being sent.
inline constexpr std::uint8_t dataLine = 1u << 0;
// Register bit 1, connector pin 3: the clock, raised in the middle of every bit.
inline constexpr std::uint8_t clockLine = 1u << 1;
// Register bits 2 to 7 (pins 4 to 9) are never raised; between frames both
// lines rest low.
inline constexpr std::uint8_t bothLinesLow = 0;
// A value goes out most significant bit first, eight bits.
inline constexpr int bitsPerValue = 8;
inline constexpr std::uint8_t mostSignificantBit = 1u << (bitsPerValue - 1);
// Each bit is three writes with the data line held: clock low, high, low.
inline constexpr int writesPerBit = 3;
// A frame: the elevation value, then the azimuth value, then one write that
// lays both lines low.
inline constexpr int valuesPerFrame = 2;
inline constexpr int frameWrites = valuesPerFrame * bitsPerValue * writesPerBit + 1;
static_assert(frameWrites == 49);
}  // namespace wire

inline constexpr int frameWrites = wire::frameWrites;

// A frame is sent only for an elevation above this, degrees: the program's
// own limit, kept for identical behaviour.
inline constexpr long double elevationLimitDeg = -2;

// The interface value for an elevation in degrees: 0 gives the lower and 90
// the higher of the two elevation stop values, in proportion between.
// Rounded to the nearest whole value (an exact half to the even one), not
// limited to 0..255.
int elevationToValue(const RotorSettings& settings, long double elevationDeg);
// The interface value for an azimuth in degrees: the stop angle gives the
// lower azimuth stop value, one turn clockwise from there spans up to the
// higher. Rounded as above, not limited to 0..255.
int azimuthToValue(const RotorSettings& settings, long double azimuthDeg);

// A value as the interface can take it: limited to 0..255.
std::uint8_t clampToByte(int value);

// Shifts one value out: for each bit, most significant first, the writes
// b, b + clock, b, where b is the data line or nothing. 24 writes.
void sendByte(const PortWriter& port, std::uint8_t value);

// The frame for two interface values (elevation first, then azimuth, then
// both lines low), unless the elevation in degrees is at or below -2 or the
// interface is not activated: then nothing is written.
void sendValues(const RotorSettings& settings, const PortWriter& port, long double elevationDeg,
                std::uint8_t elevationValue, std::uint8_t azimuthValue);

// The frame for a direction in degrees, its values limited to 0..255.
void sendPosition(const RotorSettings& settings, const PortWriter& port, long double azimuthDeg,
                  long double elevationDeg);

}  // namespace rotor
