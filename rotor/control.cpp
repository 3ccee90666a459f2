#include "rotor/control.hpp"

#include <algorithm>
#include <cstdio>

#include "common/numbers.hpp"
#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/terminal.hpp"
#include "rotor/backend.hpp"
#include "rotor/follow.hpp"
#include "rotor/hamlib_rotor.hpp"
#include "tracker/info.hpp"
#include "tracker/loading.hpp"

namespace rotor {

using namespace platform::literals;

namespace {

constexpr std::string_view versionText = "1.0";
constexpr std::string_view makerNotice = "  (c) Zelkora-Projekt, MIT-Lizenz"_cp437;
constexpr std::string_view abortedText = "VELKA abgebrochen...";
constexpr std::string_view noTerminalText =
    "VELKA braucht ein Terminal für Bildschirm und Tastatur."_cp437;

std::string number(long long value) {
    return std::to_string(value);
}

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

void drawTexts(platform::TextScreen& screen, const std::vector<ScreenText>& texts) {
    for (const auto& item : texts) {
        screen.moveTo(item.column, item.row);
        screen.write(item.text);
    }
}

std::string fittedTo(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

void clearRow(platform::TextScreen& screen, int row) {
    screen.moveTo(1, row);
    screen.write(std::string(79, ' '));
}

ControlState startState(const RotorSettings& settings) {
    ControlState state;
    state.azimuth = (settings.stopAngle + 180) % 360;
    state.elevation = 45;
    state.stepCount = 180;
    return state;
}

bool applyExtendedKey(ControlState& state, int code) {
    switch (code) {
        case 77:  // cursor right
            if (state.stepCount >= 360)
                return false;
            ++state.stepCount;
            state.azimuth += 1;
            if (state.azimuth >= 360)
                state.azimuth -= 360;
            return true;
        case 75:  // cursor left
            if (state.stepCount == 0)
                return false;
            --state.stepCount;
            state.azimuth += 359;
            if (state.azimuth >= 360)
                state.azimuth -= 360;
            return true;
        case 72:  // cursor up
            if (common::roundHalfEven(state.elevation) >= 90)
                return false;
            state.elevation += 1;
            return true;
        case 80:  // cursor down
            if (common::roundHalfEven(state.elevation) <= 0)
                return false;
            state.elevation -= 1;
            return true;
        default:
            return false;
    }
}

int stopDirection(const RotorSettings& settings, std::uint8_t stopValue) {
    long double turn = common::roundHalfEven(static_cast<long double>(stopValue) * 360 / 255);
    return (static_cast<int>(turn) + settings.stopAngle) % 360;
}

InterfaceValues commandedValues(const RotorSettings& settings, const ControlState& state) {
    int azimuthValue = state.stepCount >= 360 ? std::max(settings.stopRight, settings.stopLeft)
                                              : azimuthToValue(settings, state.azimuth);
    return {clampToByte(azimuthValue), clampToByte(elevationToValue(settings, state.elevation))};
}

std::string bannerText() {
    return std::string("Zelkora Hilfsprogramm VELKA v") + std::string(versionText) +
           std::string(makerNotice);
}

std::vector<ScreenText> calibrationScreenTexts(const RotorSettings& settings) {
    return {
        {1, 3, "Abgleich des Rotorinterface IF-100/PC"},
        {2, 6, "Anschlag bei " + number(settings.stopAngle) + " Grad"},
        {35, 6, "LPT = " + number(settings.printerIndex + 1)},
        {52, 6, "Adresse = $" + hex4(settings.portAddress)},
        {1, 8, " Anschlag RECHTS = " + number(settings.stopRight)},
        {25, 8, "- das sind " + number(stopDirection(settings, settings.stopRight)) + " Grad"},
        {1, 9, " Anschlag LINKS  = " + number(settings.stopLeft)},
        {25, 9, "- das sind " + number(stopDirection(settings, settings.stopLeft)) + " Grad"},
        {1, 10, " Anschlag OBEN   = " + number(settings.stopUp)},
        {25, 10, "- das sind 90 Grad"},
        {1, 11, " Anschlag UNTEN  = " + number(settings.stopDown)},
        {25, 11, "- das sind 0 Grad"},
        {24, 17, "Azimut.....:"},
        {24, 19, "Elevation..:"},
        {44, 17, "Rotor :"},
        {44, 19, "Rotor :"},
    };
}

std::vector<ScreenText> positionTexts(const RotorSettings& settings, const ControlState& state) {
    InterfaceValues values = commandedValues(settings, state);
    return {
        {37, 17, common::formatFixed(state.azimuth, 0) + "  "},
        {37, 19, common::formatFixed(state.elevation, 0) + " "},
        {52, 17, number(values.azimuth) + "  "},
        {52, 19, number(values.elevation) + " "},
    };
}

PortInitResult initRotorPort(RotorSettings& settings, platform::ParallelPort& port,
                             ControlState& state) {
    settings.portAddress = platform::printerPortBaseAddress(settings.printerIndex) & 0x3FF;
    if (settings.portAddress == 0)
        return PortInitResult::AddressUndefined;
    if (settings.portAddress < 0x200)
        return PortInitResult::AddressBelow200h;

    switch (port.open(settings.printerIndex)) {
        case platform::PortOpenResult::Opened:
            break;
        case platform::PortOpenResult::NoDevice:
            return PortInitResult::NoDevice;
        case platform::PortOpenResult::NoPermission:
            return PortInitResult::NoPermission;
        case platform::PortOpenResult::Busy:
            return PortInitResult::Busy;
        case platform::PortOpenResult::Failed:
            return PortInitResult::Unusable;
    }
    port.writeData(wire::bothLinesLow);
    state = startState(settings);
    return PortInitResult::Ready;
}

std::string portFailureMessage(PortInitResult result, const platform::ParallelPort& port) {
    const std::string& device = port.deviceName();
    if (result == PortInitResult::AddressUndefined)
        return "LPTadresse nicht definiert.";
    if (result == PortInitResult::AddressBelow200h)
        return "LPTadresse unter 200h gefunden.";
    if (port.simulated())
        return "Simulationsdatei " + device + " nicht beschreibbar.";
    switch (result) {
        case PortInitResult::NoDevice:
            return "Druckerport " + device + " nicht vorhanden.";
        case PortInitResult::NoPermission:
            return "Kein Zugriff auf " + device + " (Benutzer nicht in Gruppe lp).";
        case PortInitResult::Busy:
            return "Druckerport " + device + " ist belegt.";
        default:
            return "Druckerport " + device + " nicht nutzbar.";
    }
}

void drawCalibrationScreen(platform::TextScreen& screen, const RotorSettings& settings) {
    drawTexts(screen, calibrationScreenTexts(settings));
}

void showAndSendPosition(platform::TextScreen& screen, const RotorSettings& settings,
                         const PortWriter& port, const ControlState& state) {
    InterfaceValues values = commandedValues(settings, state);
    sendValues(settings, port, state.elevation, values.elevation, values.azimuth);
    drawTexts(screen, positionTexts(settings, state));
}

void runManualControl(platform::TextScreen& screen, const RotorSettings& settings,
                      const PortWriter& port, ControlState& state) {
    for (;;) {
        // Every pass sends the direction again, whatever key ended the last one.
        showAndSendPosition(screen, settings, port, state);
        screen.moveTo(20, 23);
        screen.write(manualPromptText);
        int key = screen.readKey();
        if (key == keyEsc)
            return;
        if (key != 0)
            continue;
        if (applyExtendedKey(state, screen.readKey())) {
            showAndSendPosition(screen, settings, port, state);
        }
    }
}

namespace {

// The satellite table for following `slot`, loaded as the tracker loads it;
// false, with the loaded satellites listed, when the slot holds none.
bool loadForFollowing(int slot, tracker::Station& station, tracker::SatelliteTable& table,
                      platform::ConsoleOut& out) {
    tracker::loadTracking(station, table);
    if (slot <= table.slotCount)
        return true;
    out.line("Satellit " + number(slot) + " ist nicht geladen.");
    out.line();
    tracker::printSlotLines(table, out);
    out.line();
    out.line("Syntax: VELKA [<Satellit>]");
    out.line();
    out.line(abortedText);
    return false;
}

void clearFollowRows(platform::TextScreen& screen) {
    for (int row : {13, 14, 15, statusRow}) clearRow(screen, row);
}

// Follows the satellite until Esc; a cursor key goes on in the manual control.
bool followUntilManual(platform::TextScreen& screen, const RotorSettings& settings,
                       RotorBackend& backend, const tracker::SatelliteTable& table, int slot,
                       const tracker::Station& station, ControlState& state) {
    int code = 0;
    const auto& set = table.slots[static_cast<std::size_t>(slot)];
    if (runFollowMode(screen, settings, backend, set, station, state, code) == FollowEnd::Esc)
        return false;
    clearFollowRows(screen);
    applyExtendedKey(state, code);
    return true;
}

// The message, an empty line and the end; exit status 1.
int abortWith(platform::ConsoleOut& out, const std::string& message) {
    out.line(message);
    out.line();
    out.line(abortedText);
    return 1;
}

// The full screen with the banner on top; false, with the reason said, when
// there is no terminal for it.
bool startScreenWithBanner(platform::TextScreen& screen, platform::ConsoleOut& out) {
    out.flush();
    if (!screen.start()) {
        out.line(noTerminalText);
        return false;
    }
    screen.clear();
    screen.moveTo(1, 1);
    screen.write(bannerText());
    return true;
}

int endFullScreen(platform::TextScreen& screen) {
    screen.clear();
    screen.stop();
    platform::clearTerminalAroundFullScreen();
    return 0;
}

int runHamlibRotor(RotorSettings& settings, int slot, const tracker::SatelliteTable& table,
                   const tracker::Station& station, platform::ConsoleOut& out) {
    HamlibRotor rotor;
    HamlibOpenResult opened =
        rotor.open(settings.rotorModelText, settings.rotorPort, settings.rotorBaudText);
    if (opened != HamlibOpenResult::Ready) {
        return abortWith(out,
                         hamlibFailureMessage(opened, settings.rotorModelText, settings.rotorPort,
                                              settings.rotorBaudText, rotor.reason()));
    }
    platform::TextScreen screen;
    if (!startScreenWithBanner(screen, out))
        return 1;
    RotorBackend backend = hamlibBackend(settings, rotor);
    drawTexts(screen, backend.fixedTexts());
    ControlState state = startState(settings);
    if (slot == 0 || followUntilManual(screen, settings, backend, table, slot, station, state)) {
        runReportingManualControl(screen, backend, state);
    }
    return endFullScreen(screen);
}

}  // namespace

int runRotorUtility(int slot) {
    platform::clearTerminalAroundFullScreen();
    platform::ConsoleOut out;
    out.line(bannerText());
    out.line();

    RotorSettings settings;
    if (!readStationFile(settings)) {
        out.line("SAT.DAT nicht gefunden.");
        out.flush();
        platform::waitForKeyAroundFullScreen();
        return 1;
    }
    if (!settings.interfaceEnabled && !settings.hamlibRotor)
        return abortWith(out, "Das VELKA-Rotorinterface ist nicht aktiviert.");
    tracker::Station station;
    tracker::SatelliteTable table;
    if (slot != 0 && !loadForFollowing(slot, station, table, out))
        return 1;
    // Without a terminal there is nothing to steer with: stop before the port is touched.
    if (!platform::terminalUsable()) {
        out.line(noTerminalText);
        return 1;
    }
    if (settings.hamlibRotor)
        return runHamlibRotor(settings, slot, table, station, out);

    platform::ParallelPort port;
    ControlState state;
    PortInitResult portResult = initRotorPort(settings, port, state);
    if (portResult != PortInitResult::Ready)
        return abortWith(out, portFailureMessage(portResult, port));

    platform::TextScreen screen;
    if (!startScreenWithBanner(screen, out))
        return 1;
    PortWriter writer = [&port](std::uint8_t value) { port.writeData(value); };
    drawCalibrationScreen(screen, settings);
    RotorBackend backend = interfaceBackend(settings, writer);
    if (slot == 0 || followUntilManual(screen, settings, backend, table, slot, station, state)) {
        runManualControl(screen, settings, writer, state);
    }
    return endFullScreen(screen);
}

}  // namespace rotor
