#include "rotor/control.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/terminal.hpp"
#include "rotor/display.hpp"
#include "rotor/follow.hpp"
#include "rotor/frontend.hpp"
#include "rotor/hamlib_rotor.hpp"
#include "rotor/interface_rotor.hpp"
#include "rotor/manual.hpp"
#include "rotor/radio.hpp"
#include "rotor/rig.hpp"
#include "rotor/screens.hpp"
#include "tracker/info.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/plans/rotorplan.hpp"
#include "tracker/report.hpp"
#include "tracker/station/loading.hpp"

namespace rotor {

using namespace platform::literals;

namespace {

constexpr std::string_view abortedText = "VELKA abgebrochen...";
constexpr std::string_view noTerminalText =
    "VELKA braucht ein Terminal für Bildschirm und Tastatur."_cp437;

// The satellite table for following `slot`, loaded as the tracker loads it;
// false, with the loaded satellites listed, when the slot holds none.
bool loadForFollowing(int slot, const tracker::StationFile& file, tracker::Station& station,
                      tracker::SatelliteTable& table, platform::ConsoleOut& out,
                      const tracker::Diagnostics& warn) {
    tracker::loadTracking(file, station, table, ".", warn);
    if (slot <= table.slotCount) {
        const tracker::ClockReading clock = tracker::readClock();
        tracker::warnIfStale(table.slots[static_cast<std::size_t>(slot)],
                             tracker::dayNumber(clock, station.timeZoneHours), warn);
        return true;
    }
    out.line("Satellit " + std::to_string(slot) + " ist nicht geladen.");
    out.line();
    tracker::printSlotLines(table, out);
    out.line();
    out.line("Syntax: VELKA [<Satellit>]");
    out.line();
    out.line(abortedText);
    return false;
}

// The message, an empty line and the end; exit status 1.
int abortWith(platform::ConsoleOut& out, const std::string& message) {
    out.line(message);
    out.line();
    out.line(abortedText);
    return 1;
}

// What follows and steers: the satellite to follow (none for the manual
// control alone) and where it is seen from.
struct Task {
    int slot = 0;
    const tracker::SatelliteTable* table = nullptr;
    const tracker::Station* station = nullptr;
    tracker::StationRotorKeys rotorKeys;  // ROTORBEREICH, ROTORTEMPO, ROTORTOLERANZ
    Radio* radio = nullptr;               // the satellite's frequencies, and the rig
    // What was said on standard error before the screen started, which the
    // screen then covered: said again once it has gone.
    const std::vector<std::string>* warnings = nullptr;
};

// The travel the pass plan works in: the rotor's own (a Hamlib rotor's range
// as it reports it, the interface's one turn from the stop), narrowed by
// ROTORBEREICH; the front end keeps the rotor within it too. False, with the
// reason said, for a range the rotor cannot do.
bool planTravel(Rotor& rotor, const Task& task, tracker::RotorTravel& travel,
                platform::ConsoleOut& out) {
    std::optional<tracker::RotorTravel> reported;
    if (rotor.kind.reportsPosition) {
        tracker::RotorTravel own;
        own.minAzimuthDeg = rotor.kind.travel.minAzimuthDeg;
        own.maxAzimuthDeg = rotor.kind.travel.maxAzimuthDeg;
        own.maxElevationDeg = rotor.kind.travel.maxElevationDeg;
        reported = own;
    }
    tracker::RotorTravelResult result = tracker::rotorTravelFromKeys(task.rotorKeys, reported);
    if (!result.travel) {
        abortWith(out, result.error);
        return false;
    }
    travel = *result.travel;
    rotor.kind.travel.minAzimuthDeg = travel.minAzimuthDeg;
    rotor.kind.travel.maxAzimuthDeg = travel.maxAzimuthDeg;
    rotor.kind.travel.maxElevationDeg = travel.maxElevationDeg;
    return true;
}

// The full screen with the banner and the rotor's fixed part; then the
// follow mode, and the manual control after it (or alone); the screen
// cleared at the end. Status 1 when there is no terminal for the screen.
int steer(Rotor& rotor, ControlState state, const Task& task, const tracker::RotorTravel& travel,
          platform::ConsoleOut& out) {
    out.flush();
    platform::TextScreen screen;
    if (!screen.start()) {
        out.line(noTerminalText);
        return 1;
    }
    Display display;
    display.screen = &screen;
    keepWindowRule(display);
    if (!display.tooSmall)
        screen.clear();
    draw(display, {{1, layout::bannerRow, bannerText()}});
    draw(display, fixedTexts(rotor));

    bool manual = task.slot == 0;
    if (!manual) {
        const auto& set = task.table->slots[static_cast<std::size_t>(task.slot)];
        const FollowOutcome outcome =
            runFollowMode(display, rotor, set, *task.station, travel, task.radio);
        if (outcome.end == FollowEnd::ManualKey) {
            showPrompt(display, layout::manualPromptColumn, manualPromptText);
            clearFollowRows(display);
            state = stateFrom(*rotor.device.settings, outcome.lastSent);
            applyKey(state, outcome.key);
            manual = true;
        }
    }
    if (manual)
        runManualControl(display, rotor, state);

    screen.clear();
    screen.stop();
    platform::clearTerminalAroundFullScreen();
    if (task.warnings && !task.warnings->empty()) {
        platform::ConsoleOut err(2);
        for (const std::string& line : *task.warnings) err.line(line);
        err.flush();
    }
    return 0;
}

int runHamlibRotor(RotorSettings& settings, const Task& task, platform::ConsoleOut& out) {
    HamlibRotor hamlib;
    HamlibOpenResult opened =
        hamlib.open(settings.rotorModelText, settings.rotorPort, settings.rotorBaudText);
    if (opened != HamlibOpenResult::Ready) {
        return abortWith(out,
                         hamlibFailureMessage(opened, settings.rotorModelText, settings.rotorPort,
                                              settings.rotorBaudText, hamlib.reason()));
    }
    Rotor rotor = rotorOf(hamlibKind(hamlib), {&settings, nullptr, &hamlib});
    tracker::RotorTravel travel;
    if (!planTravel(rotor, task, travel, out))
        return 1;
    // A Hamlib rotor turns within its range, ANSCHLAG plays no part: the
    // hand control's turn counts from the range's counter-clockwise end.
    settings.stopAngle = static_cast<std::int16_t>(std::ceil(travel.minAzimuthDeg));
    return steer(rotor, startState(settings), task, travel, out);
}

int runInterfaceRotor(RotorSettings& settings, const Task& task, platform::ConsoleOut& out) {
    platform::ParallelPort port;
    ControlState state;
    PortInitResult portResult = initRotorPort(settings, port, state);
    if (portResult != PortInitResult::Ready)
        return abortWith(out, portFailureMessage(portResult, port));
    PortWriter writer = [&port](std::uint8_t value) { port.writeData(value); };
    Rotor rotor = rotorOf(interfaceKind(settings), {&settings, writer, nullptr});
    tracker::RotorTravel travel;
    if (!planTravel(rotor, task, travel, out))
        return 1;
    return steer(rotor, state, task, travel, out);
}

}  // namespace

int runRotorUtility(int slot) {
    platform::clearTerminalAroundFullScreen();
    platform::ConsoleOut out;
    out.line(bannerText());
    out.line();
    // What the station file and the tracker assumed, on standard error below
    // the banner, before the screen starts.
    platform::ConsoleOut err(2);
    std::vector<std::string> warnings;
    const tracker::Diagnostics warn = [&out, &err, &warnings](std::string_view line) {
        out.flush();
        err.line(line);
        err.flush();
        warnings.emplace_back(line);
    };

    // The station file, read once for the rotor, the tracker and the plan.
    const tracker::StationFile file = tracker::readStationFile(stationFileName);
    RotorSettings settings = rotorSettingsOf(file);
    if (file.state != tracker::StationFileState::Read) {
        out.line("SAT.DAT nicht gefunden.");
        out.flush();
        platform::waitForKeyAroundFullScreen();
        return 1;
    }
    sayRotorNotes(file, warn);
    if (!settings.interfaceEnabled && !settings.hamlibRotor)
        return abortWith(out, "Das VELKA-Rotorinterface ist nicht aktiviert.");
    tracker::Station station;
    tracker::SatelliteTable table;
    if (slot != 0 && !loadForFollowing(slot, file, station, table, out, warn))
        return 1;
    // Without a terminal there is nothing to steer with: stop before the port is touched.
    if (!platform::terminalUsable()) {
        out.line(noTerminalText);
        return 1;
    }
    Task task{slot, &table, &station, {}, nullptr, &warnings};
    tracker::sayNotes(file, {tracker::KeyUse::RotorPlan}, warn);  // a bad key keeps its default
    task.rotorKeys = tracker::rotorPlanKeys(file);
    // The radio before the rotor: a rig that cannot be opened ends the start
    // before the rotor moves.
    HamlibRig rig;
    std::optional<Radio> radio;
    if (slot != 0) {
        std::string failure;
        radio =
            startRadio(settings, table.slots[static_cast<std::size_t>(slot)], rig, failure, warn);
        if (!failure.empty())
            return abortWith(out, failure);
        task.radio = radio ? &*radio : nullptr;
    }
    if (settings.hamlibRotor)
        return runHamlibRotor(settings, task, out);
    return runInterfaceRotor(settings, task, out);
}

}  // namespace rotor
