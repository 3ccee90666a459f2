/*
 * Fills in two sets of functions through which a rotor is steered, one that sends value pairs to a
 * port writer and one that sends degrees to a Hamlib rotor. Both first turn an aim into the
 * rotor's own terms, and `send`, `sentTexts` and `sameStep` share that one conversion, so the
 * screen shows what was sent. The port variant keeps no state between calls. In the Hamlib variant
 * `send` and `tick` share a link record: `send` leaves a failed aim there, and `tick`, called once
 * a second, reopens the connection and delivers it.
 */
#include "rotor/backend.hpp"

#include <cmath>
#include <memory>
#include <optional>

#include "common/numbers.hpp"
#include "rotor/aim.hpp"

namespace rotor {

namespace {

constexpr std::size_t degreeFieldWidth = 8;  // "-180.0" and blanks, up to column 59
constexpr std::size_t statusWidth = 78;      // row 21 from column 2 to the end

std::string degrees(long double value) {
    return fittedTo(common::formatFixed(value, 1), degreeFieldWidth);
}

// A limit as Hamlib gives it: whole degrees without decimals.
std::string limitText(long double value) {
    // A limit of 180 is shown as "180", one of 179.5 as "179.5".
    return common::formatFixed(value, value == std::floor(value) ? 0 : 1);
}

// The values for an aim. The azimuth is taken as stop angle plus turn, so
// that it lies within the one turn from the stop even for a stop angle
// outside 0..359.
InterfaceValues interfaceValuesFor(const RotorSettings& settings, const Aim& aim) {
    ControlState state;
    state.azimuth = settings.stopAngle + aim.turnDeg;
    state.elevation = aim.elevationDeg;
    // `commandedValues` only asks whether the count has reached 360, so every smaller turn can
    // pass 0 and is mapped by its azimuth. A full turn has to pass 360, or the clockwise end would
    // not get its own value.
    state.stepCount = aim.turnDeg >= 360 ? 360 : 0;
    return commandedValues(settings, state);
}

// What the Hamlib backend remembers between calls.
struct HamlibLink {
    HamlibRotor* rotor = nullptr;
    // Holds one aim, not a queue: a newer direction replaces the one still waiting.
    std::optional<Aim> pending;  // a direction the rotor did not take yet
    bool lost = false;           // the last call failed: open the connection again
    std::string status;
};

RotorPosition positionFor(const RotorSettings& settings, const RotorLimits& limits,
                          const Aim& aim) {
    return {rotorAzimuth(settings, limits, aim.turnDeg), rotorElevation(limits, aim.elevationDeg)};
}

}  // namespace

// The status row for a rotor that failed; a long reason is cut, so that the
// row still ends with what velka does about it.
std::string rotorFailureStatus(const std::string& reason) {
    const std::string head = "Rotorfehler: ";
    const std::string tail = " - neuer Versuch in 1 s";
    // The two fixed parts take 13 and 23 characters, which leaves 42 of the 78 for the reason. A
    // reason of 50 characters is cut to 39 and the three dots fill the rest.
    const std::size_t room = statusWidth - head.size() - tail.size();
    return head + (reason.size() > room ? reason.substr(0, room - 3) + "..." : reason) + tail;
}

// One step is one degree, so the step count serves directly as the turn. It keeps the two ends of
// the range apart, 0 and 360, which share the same azimuth.
Aim aimOf(const ControlState& state) {
    return {state.azimuth, state.elevation, static_cast<long double>(state.stepCount)};
}

RotorBackend interfaceBackend(const RotorSettings& settings, PortWriter port) {
    RotorBackend backend;
    backend.fixedTexts = [settings] { return calibrationScreenTexts(settings); };
    backend.send = [settings, port](const Aim& aim) {
        InterfaceValues values = interfaceValuesFor(settings, aim);
        // The elevation value stands before the azimuth value here. Both have the same type, so
        // the compiler would not notice an exchange.
        sendValues(settings, port, aim.elevationDeg, values.elevation, values.azimuth);
        return true;  // a port write has no result
    };
    backend.sentTexts = [settings](const Aim& aim) {
        InterfaceValues values = interfaceValuesFor(settings, aim);
        // The two blanks wipe the digits left by a longer number: "7" after "255" would otherwise
        // read "755".
        return std::vector<ScreenText>{{52, 17, std::to_string(values.azimuth) + "  "},
                                       {52, 19, std::to_string(values.elevation) + " "}};
    };
    // Compares the values as sent, so two directions that map to the same pair count as one step,
    // however their degrees differ.
    backend.sameStep = [settings](const Aim& a, const Aim& b) {
        InterfaceValues x = interfaceValuesFor(settings, a);
        InterfaceValues y = interfaceValuesFor(settings, b);
        return x.azimuth == y.azimuth && x.elevation == y.elevation;
    };
    backend.rotorAzimuthDeg = [settings](const Aim& aim) {
        // Not reduced to one turn: stop 270 and turn 180 give 450. Values therefore rise steadily
        // from the stop, and a jump between two of them shows that the stop was crossed.
        return settings.stopAngle + aim.turnDeg;
    };
    backend.tick = [] { return std::vector<ScreenText>{}; };
    return backend;
}

RotorBackend hamlibBackend(const RotorSettings& settings, HamlibRotor& rotor) {
    // Shared by `send` and `tick`, and by copies of the backend too, since copying a
    // `std::function` copies only the pointer. The rotor itself is not owned and must outlive the
    // backend.
    auto link = std::make_shared<HamlibLink>();
    link->rotor = &rotor;
    // Read once, so the rotor must be open by now. The functions below keep this copy, also after
    // a reconnect.
    const RotorLimits limits = rotor.limits();
    RotorBackend backend;
    const std::string model = rotor.modelName();
    backend.fixedTexts = [settings, model, limits] {
        return hamlibScreenTexts(settings, model, settings.rotorPort, limits);
    };
    backend.send = [settings, limits, link](const Aim& aim) {
        // While the link is lost the rotor is not called at all; the aim is only stored, and the
        // next `tick` reopens first. The status is written only on the first failure, so that the
        // reason shown stays the one that broke the link.
        if (link->lost || !link->rotor->setPosition(positionFor(settings, limits, aim))) {
            link->pending = aim;
            if (!link->lost)
                link->status = rotorFailureStatus(link->rotor->reason());
            link->lost = true;
            return false;
        }
        link->pending.reset();
        link->status.clear();
        return true;
    };
    backend.sentTexts = [settings, limits](const Aim& aim) {
        RotorPosition p = positionFor(settings, limits, aim);
        return std::vector<ScreenText>{{52, 17, degrees(p.azimuthDeg)},
                                       {52, 19, degrees(p.elevationDeg)}};
    };
    backend.sameStep = [settings, limits](const Aim& a, const Aim& b) {
        RotorPosition p = positionFor(settings, limits, a);
        RotorPosition q = positionFor(settings, limits, b);
        // Compared in rotor coordinates, not around the circle: with a range of 0 to 360 and the
        // stop at 0, turns of 359.8 and 0.2 are 359.6 apart and count as different, because the
        // rotor has to go all the way back.
        return std::fabs(p.azimuthDeg - q.azimuthDeg) < 1 &&
               std::fabs(p.elevationDeg - q.elevationDeg) < 1;
    };
    backend.rotorAzimuthDeg = [settings, limits](const Aim& aim) {
        return rotorAzimuth(settings, limits, aim.turnDeg);
    };
    backend.tick = [settings, limits, link] {
        HamlibRotor& r = *link->rotor;
        std::optional<RotorPosition> reported;
        // The order matters: reopen a lost link, deliver the waiting aim, then ask for the
        // position. Each step runs only if the one before succeeded, and a failure in any of them
        // marks the link lost, so the next call starts with reopening. The waiting aim is dropped
        // only once the rotor has taken it.
        bool ok = !link->lost || r.reopen();
        if (ok && link->pending) {
            ok = r.setPosition(positionFor(settings, limits, *link->pending));
            if (ok)
                link->pending.reset();
        }
        if (ok) {
            reported = r.position();
            ok = reported.has_value();
        }
        link->lost = !ok;
        link->status = ok ? std::string() : rotorFailureStatus(r.reason());
        std::vector<ScreenText> texts;
        const std::string unknown = fittedTo("-", degreeFieldWidth);
        texts.push_back({52, 18, reported ? degrees(reported->azimuthDeg) : unknown});
        texts.push_back({52, 20, reported ? degrees(reported->elevationDeg) : unknown});
        // Sent on every call, also when the status is empty, so that an old failure message
        // disappears after recovery.
        texts.push_back({2, statusRow, fittedTo(link->status, statusWidth)});
        return texts;
    };
    return backend;
}

std::vector<ScreenText> hamlibScreenTexts(const RotorSettings& settings, const std::string& model,
                                          const std::string& port, const RotorLimits& limits) {
    std::vector<ScreenText> texts = {
        {1, 3, "Hamlib-Rotor " + model + " (Modell " + settings.rotorModelText + ")"},
    };
    // Without a port, row 4 stays out altogether instead of showing a label with nothing behind
    // it.
    if (!port.empty())
        texts.push_back({1, 4, "Anschluss " + port});
    std::vector<ScreenText> rest = {
        {2, 6, "Anschlag bei " + std::to_string(settings.stopAngle) + " Grad"},
        {1, 8,
         " Azimut    von " + limitText(limits.minAzimuthDeg) + " bis " +
             limitText(limits.maxAzimuthDeg) + " Grad"},
        {1, 9,
         " Elevation von " + limitText(limits.minElevationDeg) + " bis " +
             limitText(limits.maxElevationDeg) + " Grad"},
        {24, 17, "Azimut.....:"},
        {24, 19, "Elevation..:"},
        {44, 17, "Rotor :"},
        {44, 18, "meldet:"},
        {44, 19, "Rotor :"},
        {44, 20, "meldet:"},
    };
    texts.insert(texts.end(), rest.begin(), rest.end());
    return texts;
}

}  // namespace rotor
