/*
 * Builds the screen as lists of positioned texts and draws nothing itself. fixedTexts looks at the
 * unit the rotor is commanded in and takes either the interface's calibration or a Hamlib rotor's
 * travel, and both end with the shared direction labels from withLabels. positionTexts supplies
 * the changing part for the interface, through the same commandTexts that takes any Rotor.
 */
#include "rotor/screens.hpp"

#include <cmath>
#include <cstdio>

#include "common/identity.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "rotor/interface_rotor.hpp"

namespace rotor {

using namespace platform::literals;

namespace {

constexpr std::string_view versionText = "1.0";

// Widening to long long makes a byte-sized argument print as digits, where appending it to a
// string directly would add a character.
std::string number(long long value) {
    return std::to_string(value);
}

// Four digits at most, since the value has 16 bits: 0x378 gives "0378", and the buffer has room to
// spare.
std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

// A limit as Hamlib gives it: whole degrees without decimals.
std::string limitText(long double value) {
    // 180 prints without decimals, 67.5 with one.
    return common::formatFixed(value, value == std::floor(value) ? 0 : 1);
}

std::vector<ScreenText> withLabels(std::vector<ScreenText> texts, bool reportsPosition) {
    for (auto& label : directionLabels(reportsPosition)) texts.push_back(std::move(label));
    return texts;
}

}  // namespace

std::string bannerText() {
    return std::string("Zelkora Hilfsprogramm VELKA v") + std::string(versionText) + "  " +
           std::string(common::makerNotice);
}

int stopDirection(const RotorSettings& settings, std::uint8_t stopValue) {
    // With stopAngle 180, stop value 127 gives 179.29, rounded to 179, and so 359 degrees; 255
    // gives 360 + 180 = 540, and so 180, the same direction as stop value 0.
    long double turn = common::roundHalfEven(static_cast<long double>(stopValue) * 360 / 255);
    return (static_cast<int>(turn) + settings.stopAngle) % 360;
}

std::vector<ScreenText> calibrationScreenTexts(const RotorSettings& settings) {
    using namespace layout;
    const std::string stopNote = "- das sind ";
    // The printer index counts from 0, the LPT number from 1. Only the azimuth stops are converted
    // to directions; the elevation stops stand for a fixed 90 and 0 degrees. The closing false
    // leaves out the "meldet:" labels.
    return withLabels(
        {
            {1, titleRow, "Abgleich des Rotorinterface IF-100/PC"},
            {2, stopRow, "Anschlag bei " + number(settings.stopAngle) + " Grad"},
            {lptColumn, stopRow, "LPT = " + number(settings.printerIndex + 1)},
            {addressColumn, stopRow, "Adresse = $" + hex4(settings.portAddress)},
            {1, rightStopRow, " Anschlag RECHTS = " + number(settings.stopRight)},
            {stopNoteColumn, rightStopRow,
             stopNote + number(stopDirection(settings, settings.stopRight)) + " Grad"},
            {1, leftStopRow, " Anschlag LINKS  = " + number(settings.stopLeft)},
            {stopNoteColumn, leftStopRow,
             stopNote + number(stopDirection(settings, settings.stopLeft)) + " Grad"},
            {1, upStopRow, " Anschlag OBEN   = " + number(settings.stopUp)},
            {stopNoteColumn, upStopRow, stopNote + "90 Grad"},
            {1, downStopRow, " Anschlag UNTEN  = " + number(settings.stopDown)},
            {stopNoteColumn, downStopRow, stopNote + "0 Grad"},
        },
        false);
}

std::vector<ScreenText> hamlibScreenTexts(const RotorSettings& settings, const std::string& model,
                                          const std::string& port, const RotorLimits& limits) {
    using namespace layout;
    std::vector<ScreenText> texts = {
        {1, titleRow, "Hamlib-Rotor " + model + " (Modell " + settings.rotorModelText + ")"},
    };
    // An empty port leaves its row out.
    if (!port.empty())
        texts.push_back({1, portRow, "Anschluss " + port});
    // Its stops are the ends of its range (ANSCHLAG is the interface's).
    texts.push_back({2, stopRow,
                     std::string("Anschläge bei "_cp437) + limitText(limits.minAzimuthDeg) +
                         " und " + limitText(limits.maxAzimuthDeg) + " Grad"});
    texts.push_back({1, azimuthRangeRow,
                     " Azimut    von " + limitText(limits.minAzimuthDeg) + " bis " +
                         limitText(limits.maxAzimuthDeg) + " Grad"});
    texts.push_back({1, elevationRangeRow,
                     " Elevation von " + limitText(limits.minElevationDeg) + " bis " +
                         limitText(limits.maxElevationDeg) + " Grad"});
    return withLabels(std::move(texts), true);
}

std::vector<ScreenText> fixedTexts(const Rotor& rotor) {
    // The device must carry its settings here; the pointer is not tested.
    const RotorSettings& settings = *rotor.device.settings;
    if (rotor.kind.unit == CommandUnit::InterfaceValue)
        return calibrationScreenTexts(settings);
    return hamlibScreenTexts(settings, rotor.kind.name, settings.rotorPort, rotor.kind.travel);
}

std::vector<ScreenText> positionTexts(const RotorSettings& settings, const ControlState& state) {
    // This rotor has neither a port writer nor a Hamlib rotor: it serves to work out the texts,
    // not to send. It points at the caller's settings and lives only for this call.
    const Rotor rotor = rotorOf(interfaceKind(settings), {&settings, nullptr, nullptr});
    return commandTexts(rotor, aimOf(state));
}

}  // namespace rotor
