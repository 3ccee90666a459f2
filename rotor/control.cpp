#include "rotor/control.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/terminal.hpp"
#include "rotor/display.hpp"
#include "rotor/follow.hpp"
#include "rotor/frontend.hpp"
#include "rotor/hamlib_rotor.hpp"
#include "rotor/hamlib_worker.hpp"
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
constexpr std::string_view notEnabledText = "Das VELKA-Rotorinterface ist nicht aktiviert.";
constexpr std::string_view keepOffsetsQuestion =
    "Versatz geändert: in FUNK.DAT behalten? (J/N)"_cp437;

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

// The message, an empty line and the end; exit status 1. A message wider
// than the screen is broken at blanks, not where the terminal would wrap it.
int abortWith(platform::ConsoleOut& out, const std::string& message) {
    for (const std::string& line : wrappedAtBlanks(message, layout::screenColumns)) out.line(line);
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
    Radio* radio = nullptr;               // the satellite's frequencies
    RigWorker* rig = nullptr;             // and the rig that is tuned to them
    // What was said on standard error before the screen started, which the
    // screen then covered: said again once it has gone.
    const std::vector<std::string>* warnings = nullptr;
};

// The travel the pass plan works in: the rotor's own (a Hamlib rotor's range
// as it reports it, the interface's one turn from the stop), narrowed by
// ROTORBEREICH; the front end keeps the rotor within it too. Nothing, with
// the reason in `error`, for a range the rotor cannot do.
std::optional<tracker::RotorTravel> planTravel(Rotor& rotor, const Task& task, std::string& error) {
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
        error = result.error;
        return std::nullopt;
    }
    const tracker::RotorTravel travel = *result.travel;
    rotor.kind.travel.minAzimuthDeg = travel.minAzimuthDeg;
    rotor.kind.travel.maxAzimuthDeg = travel.maxAzimuthDeg;
    rotor.kind.travel.maxElevationDeg = travel.maxElevationDeg;
    return travel;
}

// The full screen of one run, started once and ended once.
struct FullScreen {
    platform::TextScreen screen;
    Display display;
    bool started = false;
};

// Starts the screen with the banner; false, with the line said, when there
// is no terminal for it.
bool startScreen(FullScreen& full, platform::ConsoleOut& out) {
    out.flush();
    if (!full.screen.start()) {
        out.line(noTerminalText);
        return false;
    }
    full.started = true;
    full.display.screen = &full.screen;
    keepWindowRule(full.display);
    if (!full.display.tooSmall)
        full.screen.clear();
    draw(full.display, {{1, layout::bannerRow, bannerText()}});
    return true;
}

// The screen cleared and given back to the terminal, and the warnings it
// covered said again, then `lastWord` (CP437) when there is one.
void endScreen(FullScreen& full, const Task& task, const std::string& lastWord = {}) {
    if (!full.started)
        return;
    full.started = false;
    full.screen.clear();
    full.screen.stop();
    platform::clearTerminalAroundFullScreen();
    if ((task.warnings && !task.warnings->empty()) || !lastWord.empty()) {
        platform::ConsoleOut err(2);
        if (task.warnings)
            for (const std::string& line : *task.warnings) err.line(line);
        if (!lastWord.empty())
            err.line(lastWord);
        err.flush();
    }
}

// Asks on the prompt row whether to keep the offsets; true for J, false for
// N or Esc.
bool keepAsked(Display& display) {
    constexpr int escCode = 27;
    constexpr int ctrlLCode = 12;
    showPrompt(display, layout::followPromptColumn, keepOffsetsQuestion);
    for (;;) {
        if (!keyWithin(display, 1000))
            continue;
        const int code = display.screen->readKey();
        if (code == 'j' || code == 'J')
            return true;
        if (code == 'n' || code == 'N' || code == escCode)
            return false;
        if (code == 0)
            display.screen->readKey();  // an extended key: its code too
        else if (code == ctrlLCode)
            redraw(display);
    }
}

// At the end of following: offsets the keys moved are kept in FUNK.DAT's
// block when the operator says so. The German line for standard error when
// the file could not be written (the old one then stays as it was), else
// nothing.
std::string keepOffsets(Display& display, const Task& task) {
    if (task.radio == nullptr || !offsetsChanged(*task.radio) || !keepAsked(display))
        return {};
    const tracker::OffsetsWritten written = tracker::writeOffsets(
        std::string(tracker::frequencyFileName), task.radio->block, task.radio->offsets);
    if (written.written)
        return {};
    return "Versatz nicht in " + std::string(tracker::frequencyFileName) +
           " geschrieben, die Datei bleibt, wie sie war: " + written.reason;
}

// The rotor's fixed part; then the follow mode, and the manual control
// after it (or alone); at the end the question whether to keep the offsets.
// Returns keepOffsets' line.
std::string steer(Display& display, Rotor& rotor, ControlState state, const Task& task,
                  const tracker::RotorTravel& travel) {
    draw(display, fixedTexts(rotor));
    bool manual = task.slot == 0;
    if (!manual) {
        const auto& set = task.table->slots[static_cast<std::size_t>(task.slot)];
        const FollowOutcome outcome =
            runFollowMode(display, &rotor, set, *task.station, travel, task.radio, task.rig);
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
    return keepOffsets(display, task);
}

constexpr std::string_view waitingPrompt = "wartet auf den Rotor - abbrechen mit ESCape";

// A Hamlib rotor that has not answered within the start's wait: the screen
// says so and waits for it, Esc ending at any time. True once the rotor has
// been opened; false after Esc.
bool waitForRotorOnScreen(Display& display, RotorWorker& worker, const RotorSettings& settings) {
    using namespace layout;
    std::vector<ScreenText> texts = {
        {1, titleRow, "Hamlib-Rotor (Modell " + settings.rotorModelText + ")"}};
    if (!settings.rotorPort.empty())
        texts.push_back({1, portRow, "Anschluss " + settings.rotorPort});
    draw(display, texts);
    showPrompt(display, followPromptColumn, waitingPrompt);
    for (;;) {
        const RotorWorkerState state = worker.state();
        if (state.everOpened) {
            clearRow(display, statusRow);
            return true;
        }
        const std::string status = state.stalledSeconds ? rotorStalledStatus(*state.stalledSeconds)
                                                        : rotorFailureStatus(state.reason);
        draw(display, {{textColumn, statusRow, fittedTo(status, rowWidth)}});
        if (keyWithin(display, 200)) {
            const Key key = readKey(*display.screen);
            if (key == Key::Esc)
                return false;
            if (key == Key::Redraw)
                redraw(display);
        }
    }
}

// `worker`: the rotor's thread, opening it since the start.
int runHamlibRotor(RotorSettings& settings, const Task& task, platform::ConsoleOut& out,
                   RotorWorker& worker) {
    FullScreen full;
    if (worker.waitForOpen(startWaitMs)) {
        const RotorWorkerState opened = worker.state();
        if (opened.openResult != HamlibOpenResult::Ready) {
            return abortWith(out, hamlibFailureMessage(opened.openResult, settings.rotorModelText,
                                                       settings.rotorPort, settings.rotorBaudText,
                                                       opened.reason));
        }
    } else {
        // Not answered yet (a connect the kernel keeps waiting): the screen
        // comes up and the rotor is taken up when it answers.
        if (!startScreen(full, out))
            return 1;
        if (!waitForRotorOnScreen(full.display, worker, settings)) {
            endScreen(full, task);
            return 0;
        }
    }
    RotorDevice device;
    device.settings = &settings;
    device.worker = &worker;
    Rotor rotor = rotorOf(workerKind(worker), device);
    std::string error;
    const std::optional<tracker::RotorTravel> travel = planTravel(rotor, task, error);
    if (!travel) {
        endScreen(full, task);
        return abortWith(out, error);
    }
    // A Hamlib rotor turns within its range, ANSCHLAG plays no part: the
    // hand control's turn counts from the range's counter-clockwise end.
    settings.stopAngle = static_cast<std::int16_t>(std::ceil(travel->minAzimuthDeg));
    if (!full.started && !startScreen(full, out))
        return 1;
    const std::string lastWord = steer(full.display, rotor, startState(settings), task, *travel);
    endScreen(full, task, lastWord);
    return 0;
}

int runInterfaceRotor(RotorSettings& settings, const Task& task, platform::ConsoleOut& out) {
    platform::ParallelPort port;
    ControlState state;
    PortInitResult portResult = initRotorPort(settings, port, state);
    if (portResult != PortInitResult::Ready)
        return abortWith(out, portFailureMessage(portResult, port));
    PortWriter writer = [&port](std::uint8_t value) { port.writeData(value); };
    Rotor rotor = rotorOf(interfaceKind(settings), {&settings, writer, nullptr});
    std::string error;
    const std::optional<tracker::RotorTravel> travel = planTravel(rotor, task, error);
    if (!travel)
        return abortWith(out, error);
    FullScreen full;
    if (!startScreen(full, out))
        return 1;
    const std::string lastWord = steer(full.display, rotor, state, task, *travel);
    endScreen(full, task, lastWord);
    return 0;
}

// No rotor: the satellite followed with the radio alone, on the follow
// screen without the rotor's rows. The pass plan's line is the one for a
// rotor of the station file's keys.
int runRadioAlone(const Task& task, platform::ConsoleOut& out) {
    FullScreen full;
    if (!startScreen(full, out))
        return 1;
    const tracker::RotorTravelResult travel = tracker::rotorTravelFromKeys(task.rotorKeys);
    const auto& set = task.table->slots[static_cast<std::size_t>(task.slot)];
    runFollowMode(full.display, nullptr, set, *task.station,
                  travel.travel.value_or(tracker::RotorTravel{}), task.radio, task.rig);
    const std::string lastWord = keepOffsets(full.display, task);
    endScreen(full, task, lastWord);
    return 0;
}

// The rig's thread for `radio`, started and given the start's wait for its
// first open. Nothing, with the German line to end with in `failure`, when
// the rig answered that it cannot be used; a rig that has not answered
// within the wait is taken up while velka follows.
std::unique_ptr<RigWorker> startRig(const RotorSettings& settings, const Radio& radio,
                                    std::string& failure) {
    auto rig = std::make_unique<RigWorker>(settings, radio);
    HamlibOpenResult result = HamlibOpenResult::NoAnswer;
    std::string reason;
    if (rig->waitForOpen(startWaitMs, result, reason) && result != HamlibOpenResult::Ready) {
        failure = rigFailureMessage(result, settings.rigModelText, settings.rigPort,
                                    settings.rigBaudText, reason);
        return nullptr;
    }
    return rig;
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
    // With a rig and no rotor a satellite is followed by the radio alone.
    const bool rotorSet = settings.interfaceEnabled || settings.hamlibRotor;
    const bool radioAlone = !rotorSet && settings.hamlibRig && slot != 0;
    if (!rotorSet && !radioAlone)
        return abortWith(out, std::string(notEnabledText));
    tracker::Station station;
    tracker::SatelliteTable table;
    if (slot != 0 && !loadForFollowing(slot, file, station, table, out, warn))
        return 1;
    // Without a terminal there is nothing to steer with: stop before the port is touched.
    if (!platform::terminalUsable()) {
        out.line(noTerminalText);
        return 1;
    }
    Task task{slot, &table, &station, {}, nullptr, nullptr, &warnings};
    tracker::sayNotes(file, {tracker::KeyUse::RotorPlan}, warn);  // a bad key keeps its default
    task.rotorKeys = tracker::rotorPlanKeys(file);
    // A Hamlib rotor is opened while the rig is: opening moves nothing, and
    // the two waits at the start overlap.
    std::unique_ptr<RotorWorker> rotorWorker;
    if (settings.hamlibRotor) {
        rotorWorker = std::make_unique<RotorWorker>(settings.rotorModelText, settings.rotorPort,
                                                    settings.rotorBaudText);
    }
    // The radio before the rotor: a rig that cannot be opened ends the start
    // before the rotor moves.
    std::optional<Radio> radio;
    std::unique_ptr<RigWorker> rig;
    if (slot != 0) {
        radio = startRadio(settings, table.slots[static_cast<std::size_t>(slot)], warn);
        task.radio = radio ? &*radio : nullptr;
        if (radio && settings.hamlibRig) {
            std::string failure;
            rig = startRig(settings, *radio, failure);
            if (!rig)
                return abortWith(out, failure);
            task.rig = rig.get();
        }
    }
    if (radioAlone) {
        if (task.rig == nullptr)  // no block in FUNK.DAT: nothing to follow with
            return abortWith(out, std::string(notEnabledText));
        return runRadioAlone(task, out);
    }
    if (settings.hamlibRotor)
        return runHamlibRotor(settings, task, out, *rotorWorker);
    return runInterfaceRotor(settings, task, out);
}

}  // namespace rotor
