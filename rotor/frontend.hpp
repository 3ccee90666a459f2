// The one front end for every rotor kind: it places a direction within the
// rotor's travel, sends it in the rotor's unit, keeps a rotor that failed and
// tries it again once a second, and says on the screen what was sent, what
// the rotor reports and what went wrong.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rotor/rotor_kind.hpp"
#include "rotor/screen_layout.hpp"

namespace rotor {

struct Rotor {
    RotorKind kind;
    RotorDevice device;
    std::optional<DeviceCommand> taken;    // the last command the rotor took
    std::optional<DeviceCommand> pending;  // a command the rotor has not taken yet
    bool lost = false;                     // the last call failed: open the line again
    std::string status;                    // the status row; empty while all is well
    std::optional<RotorPosition> reported;
};

// The rotor of `kind` on `device`.
Rotor rotorOf(RotorKind kind, RotorDevice device);

// The direction of `aim` in the rotor's own coordinates, within its travel.
RotorPosition rotorDirection(const Rotor& rotor, const Aim& aim);
DeviceCommand commandFor(const Rotor& rotor, const Aim& aim);

// True when the two directions are one command for the rotor: the same
// interface values, or less than one step apart in degrees.
bool sameStep(const Rotor& rotor, const Aim& a, const Aim& b);

// Sends the direction. A rotor that reports nothing gets every command, so a
// frame that went astray is mended by the next; one that reports its
// position gets a direction once. False when the rotor did not take it: then
// `tick` tries again.
bool command(Rotor& rotor, const Aim& aim);

// Once a second: a rotor that failed is opened again and sent what it has
// not taken; a rotor that reports is asked where it stands.
void tick(Rotor& rotor);

// The status row for a rotor that failed with `reason`: "Rotorfehler:
// REASON - neuer Versuch in 1 s", a reason too long for the row cut and
// ended with "...".
std::string rotorFailureStatus(const std::string& reason);

// The status row for a rotor whose call has not come back for `seconds`.
std::string rotorStalledStatus(long seconds);

// What is commanded and sent for `aim`: rows 17 and 19, at the command and
// the rotor column.
std::vector<ScreenText> commandTexts(const Rotor& rotor, const Aim& aim);
// What a reporting rotor says, and the status row; nothing for the others.
std::vector<ScreenText> reportTexts(const Rotor& rotor);

}  // namespace rotor
