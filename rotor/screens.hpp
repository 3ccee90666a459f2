// The texts of velka's screen: the banner, and the fixed part below it for
// the interface IF-100/PC or for a Hamlib rotor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rotor/direction.hpp"
#include "rotor/frontend.hpp"
#include "rotor/screen_layout.hpp"

namespace rotor {

// The banner's text: the program's name, version and the maker's notice.
std::string bannerText();

// The azimuth an azimuth stop value stands for when 0..255 is one turn from
// the stop angle: (round(v * 360 / 255) + stopAngle) mod 360.
int stopDirection(const RotorSettings& settings, std::uint8_t stopValue);

// The interface's calibration below the banner.
std::vector<ScreenText> calibrationScreenTexts(const RotorSettings& settings);
// A Hamlib rotor's make and model, its port and its travel.
std::vector<ScreenText> hamlibScreenTexts(const RotorSettings& settings, const std::string& model,
                                          const std::string& port, const RotorLimits& limits);
// The fixed part of the screen for `rotor`.
std::vector<ScreenText> fixedTexts(const Rotor& rotor);

// The commanded direction and its two interface values.
std::vector<ScreenText> positionTexts(const RotorSettings& settings, const ControlState& state);

}  // namespace rotor
