/*
 * Drives a rotor through value pairs written to the printer port, and prepares that port at start.
 * initRotorPort has to return Ready before anything is sent, since only then is the port open with
 * its lines low. After that interfaceCommand turns an aim into two values and interfaceSend writes
 * them. A write brings no answer, so the rest of the function table gives fixed results: no
 * position, no failure, no stall.
 */
#include "rotor/interface_rotor.hpp"

namespace rotor {

namespace {

DeviceCommand interfaceCommand(const RotorDevice& device, const Aim& aim,
                               const RotorPosition& direction) {
    const RotorSettings& settings = *device.settings;
    // Following, the direction within the travel is stop angle plus turn.
    ControlState state;
    state.azimuth = aim.byHand ? aim.azimuthDeg : direction.azimuthDeg;
    // A planned direction brings its own elevation.
    state.elevation = aim.planned ? direction.elevationDeg : aim.elevationDeg;
    // The travel includes its far end: with a stop angle of 180, a direction of 540 gives a step
    // count of 360, while 539 gives 0.
    state.stepCount = direction.azimuthDeg >= settings.stopAngle + 360 ? 360 : 0;
    InterfaceValues values = commandedValues(settings, state);
    DeviceCommand command;
    command.direction = {direction.azimuthDeg, state.elevation};
    command.azimuth = values.azimuth;
    command.elevation = values.elevation;
    return command;
}

bool interfaceSend(RotorDevice& device, const DeviceCommand& command) {
    // The casts keep only the low eight bits, so both values must already lie within 0 to 255; 256
    // would go out as 0.
    sendValues(*device.settings, device.port, command.direction.elevationDeg,
               static_cast<std::uint8_t>(command.elevation),
               static_cast<std::uint8_t>(command.azimuth));
    return true;  // a port write has no result
}

std::optional<RotorPosition> nothingReported(RotorDevice&) {
    return std::nullopt;
}

bool nothingToReopen(RotorDevice&) {
    return true;
}

std::string noReason(const RotorDevice&) {
    return {};
}

std::optional<long> neverStalled(const RotorDevice&) {
    return std::nullopt;  // a port write comes back at once
}

constexpr RotorFunctions interfaceFunctions = {interfaceCommand, interfaceSend, nothingReported,
                                               nothingToReopen,  noReason,      neverStalled};

}  // namespace

RotorKind interfaceKind(const RotorSettings& settings) {
    RotorKind kind;
    kind.name = "IF-100/PC";
    kind.unit = CommandUnit::InterfaceValue;
    kind.stepDeg = 360.0L / 255;  // one value of the azimuth's 0..255
    // One turn clockwise from the stop; the elevation from the horizon up.
    kind.travel = {static_cast<long double>(settings.stopAngle),
                   static_cast<long double>(settings.stopAngle) + 360, 0, 90};
    kind.reportsPosition = false;
    kind.functions = &interfaceFunctions;
    return kind;
}

PortInitResult initRotorPort(RotorSettings& settings, platform::ParallelPort& port,
                             ControlState& state) {
    // Only ten bits count: 1378h becomes 378h and passes, 400h becomes 0 and is undefined. The
    // masked address stays in the settings even when a test below fails.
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
    // Set last, so that on any other result the caller's state is as it was passed in.
    state = startState(settings);
    return PortInitResult::Ready;
}

std::string portFailureMessage(PortInitResult result, const platform::ParallelPort& port) {
    const std::string& device = port.deviceName();
    if (result == PortInitResult::AddressUndefined)
        return "LPTadresse nicht definiert.";
    if (result == PortInitResult::AddressBelow200h)
        return "LPTadresse unter 200h gefunden.";
    // The address results arise before the port is opened and are answered first; for a simulated
    // port every other result gets this one message about its file.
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

}  // namespace rotor
