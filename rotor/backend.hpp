// The rotor behind one small interface, one backend per kind: the interface
// IF-100/PC on the printer port (frames of two values), or a Hamlib rotor
// (degrees). The follow mode, and the manual control of a Hamlib rotor, talk
// to a rotor only through this record; the interface's own manual control
// keeps its direct path to the port, frame for frame as it always was.
#pragma once

#include <functional>
#include <vector>

#include "rotor/control.hpp"
#include "rotor/hamlib_rotor.hpp"

namespace rotor {

// A direction to point at, and how far it lies clockwise from the stop.
struct Aim {
    long double azimuthDeg = 0;  // 0 to below 360
    long double elevationDeg = 0;
    long double turnDeg = 0;  // 0..360 degrees clockwise from the stop
};

// The commanded direction of the manual control as an aim.
Aim aimOf(const ControlState& state);

struct RotorBackend {
    // The fixed part of the screen below the banner, down to row 11, and
    // the labels of rows 17 to 20.
    std::function<std::vector<ScreenText>()> fixedTexts;
    // Sends the direction; false when the rotor did not take it (the
    // backend tries again from `tick`).
    std::function<bool(const Aim&)> send;
    // What was sent for the direction, at column 52 of rows 17 and 19.
    std::function<std::vector<ScreenText>(const Aim&)> sentTexts;
    // True when the two directions differ by less than one step of the rotor.
    std::function<bool(const Aim&, const Aim&)> sameStep;
    // The rotor's azimuth for the direction, in its own coordinates.
    std::function<long double(const Aim&)> rotorAzimuthDeg;
    // Once a second: asks the rotor where it stands, tries a lost rotor
    // again; the texts to show (what the rotor reports, the status line).
    std::function<std::vector<ScreenText>()> tick;
};

inline constexpr int statusRow = 21;

// The interface IF-100/PC: frames on the printer port; it reports nothing.
RotorBackend interfaceBackend(const RotorSettings& settings, PortWriter port);

// A Hamlib rotor, opened already.
// The status row (78 columns of row 21) for a rotor that failed with
// `reason`: "Rotorfehler: REASON - neuer Versuch in 1 s", a reason too long
// for the row cut and ended with "...".
std::string rotorFailureStatus(const std::string& reason);

RotorBackend hamlibBackend(const RotorSettings& settings, HamlibRotor& rotor);

// The fixed screen for a Hamlib rotor.
std::vector<ScreenText> hamlibScreenTexts(const RotorSettings& settings, const std::string& model,
                                          const std::string& port, const RotorLimits& limits);

}  // namespace rotor
