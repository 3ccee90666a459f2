// The rotor utility as a program: the calibration screen, the printer port
// at start, and the manual control with the cursor keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/parport.hpp"
#include "platform/screen/screen.hpp"
#include "rotor/driver.hpp"
#include "rotor/station.hpp"

namespace rotor {

// The Esc key as readKey gives it.
inline constexpr int keyEsc = 27;
// Row 23 of the manual control.
inline constexpr std::string_view manualPromptText =
    "steuern mit Cursortasten - abbrechen mit ESCape";

// The commanded direction.
struct ControlState {
    long double azimuth = 0;     // degrees
    long double elevation = 45;  // degrees
    // One-degree steps clockwise of the counter-clockwise stop, 0..360.
    std::uint16_t stepCount = 180;
};

// Opposite the stop: azimuth (stopAngle + 180) mod 360 (the remainder taking
// the dividend's sign), elevation 45, step 180.
ControlState startState(const RotorSettings& settings);

// Acts on the code of an extended key (77 right, 75 left, 72 up, 80 down);
// true when the direction changed.
bool applyExtendedKey(ControlState& state, int code);

// The azimuth an azimuth stop value stands for when 0..255 is one turn from
// the stop angle: (round(v * 360 / 255) + stopAngle) mod 360.
int stopDirection(const RotorSettings& settings, std::uint8_t stopValue);

struct InterfaceValues {
    std::uint8_t azimuth = 0;
    std::uint8_t elevation = 0;
};

// What is sent and shown for the commanded direction: the mapped values,
// limited to 0..255; at the last clockwise step (one full turn from the
// counter-clockwise stop) the clockwise end's value, so that the rotor is not
// sent back through a whole turn.
InterfaceValues commandedValues(const RotorSettings& settings, const ControlState& state);

// A text at a screen position (column and row counted from 1).
struct ScreenText {
    int column = 1;
    int row = 1;
    std::string text;  // CP437
    bool operator==(const ScreenText&) const = default;
};

// The banner's text: the program's name, version and the maker's notice.
std::string bannerText();
// The fixed part of the screen below the banner.
std::vector<ScreenText> calibrationScreenTexts(const RotorSettings& settings);
// The commanded direction and its two interface values.
std::vector<ScreenText> positionTexts(const RotorSettings& settings, const ControlState& state);

enum class PortInitResult {
    Ready,
    AddressUndefined,  // the port's address is 0 after masking
    AddressBelow200h,  // 1..1FFh after masking
    NoDevice,
    NoPermission,
    Busy,
    Unusable,
};

// Finds the port's address (masked with 3FFh) and tests it; only then opens
// the port, writes 0 (both interface lines low) and sets the start direction.
PortInitResult initRotorPort(RotorSettings& settings, platform::ParallelPort& port,
                             ControlState& state);

// The one line that says why the port cannot be used (CP437).
std::string portFailureMessage(PortInitResult result, const platform::ParallelPort& port);

// Writes each text at its position.
void drawTexts(platform::TextScreen& screen, const std::vector<ScreenText>& texts);
// `text` padded with blanks, or cut, to exactly `width` columns.
std::string fittedTo(std::string text, std::size_t width);
// Blanks the whole of row `row` (columns 1 to 79).
void clearRow(platform::TextScreen& screen, int row);

void drawCalibrationScreen(platform::TextScreen& screen, const RotorSettings& settings);
// Sends the commanded direction and shows it with its interface values.
void showAndSendPosition(platform::TextScreen& screen, const RotorSettings& settings,
                         const PortWriter& port, const ControlState& state);
// The key loop, until Esc.
void runManualControl(platform::TextScreen& screen, const RotorSettings& settings,
                      const PortWriter& port, ControlState& state);

// The whole program in the current directory; its result is the exit status.
// `slot` 1..9 follows that satellite of the tracker's table; 0 is the
// manual control alone.
int runRotorUtility(int slot = 0);

}  // namespace rotor
