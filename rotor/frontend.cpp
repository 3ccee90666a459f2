/*
 * Turns an aim into a command for the rotor at hand, sends it through the function table of its
 * kind, and makes the screen texts for what was sent and reported. command and tick share the
 * rotor's state: `taken` is the last command that went through, `pending` one still owed, `lost`
 * marks a rotor to be reopened. command only notes its wish while the rotor is lost; tick, called
 * regularly, reopens it, sends what is owed and reads the position. reportTexts then shows the
 * result, so it belongs after tick.
 */
#include "rotor/frontend.hpp"

#include <cmath>

#include "common/numbers.hpp"
#include "rotor/aim.hpp"

namespace rotor {

namespace {

std::string degrees(long double value) {
    return fittedTo(common::formatFixed(value, 1), layout::degreeFieldWidth);
}

std::string whole(long double value) {
    return common::formatFixed(value, 0);
}

// An azimuth in whole degrees: 359.5 and more is north again, 0, not 360.
std::string wholeAzimuth(long double azimuthDeg) {
    const long double rounded = common::roundHalfEven(azimuthDeg);
    return whole(rounded >= 360 ? rounded - 360 : rounded);
}

// The status row from its second column to the end.
constexpr std::size_t statusWidth = layout::rowWidth;

}  // namespace

Rotor rotorOf(RotorKind kind, RotorDevice device) {
    Rotor rotor;
    rotor.kind = std::move(kind);
    rotor.device = device;
    return rotor;
}

RotorPosition rotorDirection(const Rotor& rotor, const Aim& aim) {
    // A planned aim already holds the rotor's own coordinates, which may go over the top: rotor
    // azimuth 30, elevation 120 is sky azimuth 210, elevation 60. Working from the sky direction
    // would lose that choice.
    if (aim.planned)
        return *aim.planned;
    // Without a plan the azimuth comes from `turnDeg`, not `azimuthDeg`, so whoever builds the aim
    // must fill in both.
    const RotorSettings& settings = *rotor.device.settings;
    return {rotorAzimuth(settings, rotor.kind.travel, aim.turnDeg),
            rotorElevation(rotor.kind.travel, aim.elevationDeg)};
}

DeviceCommand commandFor(const Rotor& rotor, const Aim& aim) {
    // Comparing, sending and showing all use this one conversion, so the screen names the same
    // command that the rotor is given.
    return rotor.kind.functions->commandFor(rotor.device, aim, rotorDirection(rotor, aim));
}

bool sameStep(const Rotor& rotor, const Aim& a, const Aim& b) {
    DeviceCommand x = commandFor(rotor, a);
    DeviceCommand y = commandFor(rotor, b);
    if (rotor.kind.unit == CommandUnit::InterfaceValue)
        return x.azimuth == y.azimuth && x.elevation == y.elevation;
    // With a step of 1 degree, 100.0 and 100.9 are the same step and 101.0 is a new one. Both axes
    // must stay below it. There is no wrap at north: 359.9 and 0.1 count as far apart.
    return std::fabs(x.azimuth - y.azimuth) < rotor.kind.stepDeg &&
           std::fabs(x.elevation - y.elevation) < rotor.kind.stepDeg;
}

std::string rotorFailureStatus(const std::string& reason) {
    return statusRowText("Rotorfehler: ", reason, " - neuer Versuch in 1 s");
}

std::string rotorStalledStatus(long seconds) {
    return "Rotor antwortet seit " + std::to_string(seconds) + " s nicht";
}

namespace {

// The status row for a rotor that failed, or does not answer now.
std::string failureStatus(const Rotor& rotor) {
    // A stall takes precedence; the reason is asked for only when no stalled time is given.
    if (const auto seconds = rotor.kind.functions->stalledSeconds(rotor.device))
        return rotorStalledStatus(*seconds);
    return rotorFailureStatus(rotor.kind.functions->reason(rotor.device));
}

}  // namespace

bool command(Rotor& rotor, const Aim& aim) {
    const DeviceCommand wanted = commandFor(rotor, aim);
    // A repeated command counts as done without being sent, but only while the rotor is not lost;
    // a lost one must go on to note it as pending.
    if (rotor.kind.reportsPosition && !rotor.lost && rotor.taken &&
        rotor.taken->azimuth == wanted.azimuth && rotor.taken->elevation == wanted.elevation) {
        return true;
    }
    // A rotor that failed is not called again before `tick` has opened it anew.
    if (rotor.lost || !rotor.kind.functions->send(rotor.device, wanted)) {
        // Only the newest wish is kept, so after an outage the rotor goes straight to the latest
        // direction, not through the missed ones.
        rotor.pending = wanted;
        // Set at the first failure only; while the rotor stays lost, tick keeps the status up to
        // date.
        if (!rotor.lost)
            rotor.status = failureStatus(rotor);
        rotor.lost = true;
        return false;
    }
    rotor.pending.reset();
    rotor.taken = wanted;
    rotor.status.clear();
    return true;
}

void tick(Rotor& rotor) {
    if (!rotor.kind.reportsPosition)
        return;  // the interface neither fails nor answers
    // Forgotten first, so that a failed round shows no position instead of an old one.
    rotor.reported.reset();
    bool ok = !rotor.lost || rotor.kind.functions->reopen(rotor.device);
    // The owed command goes out after a reopening and before the position is read; if sending
    // fails it stays pending for the next tick.
    if (ok && rotor.pending) {
        ok = rotor.kind.functions->send(rotor.device, *rotor.pending);
        if (ok) {
            rotor.taken = rotor.pending;
            rotor.pending.reset();
        }
    }
    if (ok) {
        // No answer counts as a failure as well: the rotor becomes lost and the next tick reopens
        // it.
        rotor.reported = rotor.kind.functions->readPosition(rotor.device);
        ok = rotor.reported.has_value();
    }
    rotor.lost = !ok;
    rotor.status = ok ? std::string() : failureStatus(rotor);
}

std::vector<ScreenText> commandTexts(const Rotor& rotor, const Aim& aim) {
    using namespace layout;
    const DeviceCommand sent = commandFor(rotor, aim);
    // The blanks at the end wipe digits left from a longer number, as when azimuth 359 is followed
    // by 5.
    std::vector<ScreenText> texts = {
        {commandColumn, azimuthRow, wholeAzimuth(aim.azimuthDeg) + "  "},
        {commandColumn, elevationRow, whole(aim.elevationDeg) + " "}};
    if (rotor.kind.unit == CommandUnit::InterfaceValue) {
        texts.push_back({rotorColumn, azimuthRow, whole(sent.azimuth) + "  "});
        texts.push_back({rotorColumn, elevationRow, whole(sent.elevation) + " "});
    } else {
        texts.push_back({rotorColumn, azimuthRow, degrees(sent.azimuth)});
        texts.push_back({rotorColumn, elevationRow, degrees(sent.elevation)});
    }
    return texts;
}

std::vector<ScreenText> reportTexts(const Rotor& rotor) {
    using namespace layout;
    // Without reports nothing is returned, so the report rows and the status row are left as they
    // are.
    if (!rotor.kind.reportsPosition)
        return {};
    const std::string unknown = fittedTo("-", degreeFieldWidth);
    const auto& reported = rotor.reported;
    return {
        {rotorColumn, azimuthReportRow, reported ? degrees(reported->azimuthDeg) : unknown},
        {rotorColumn, elevationReportRow, reported ? degrees(reported->elevationDeg) : unknown},
        {textColumn, statusRow, fittedTo(rotor.status, statusWidth)},
    };
}

}  // namespace rotor
