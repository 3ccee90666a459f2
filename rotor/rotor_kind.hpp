// A kind of rotor as one declarative record: what it is called, the unit and
// step it is commanded in, its travel, whether it reports where it stands,
// and its few functions. The front end (rotor/frontend.hpp) does the rest
// once for every kind: the travel, the retries, the screen.
#pragma once

#include <optional>
#include <string>

#include "rotor/driver.hpp"
#include "rotor/station.hpp"

namespace rotor {

class HamlibRotor;
class RotorWorker;

// Azimuth and elevation as a rotor reports or takes them, degrees; the
// azimuth in the rotor's own coordinates (it may lie below 0 or beyond 360
// on a rotor that turns further than one turn).
struct RotorPosition {
    long double azimuthDeg = 0;
    long double elevationDeg = 0;
};

// How far the rotor may turn, in its own coordinates, degrees.
struct RotorLimits {
    long double minAzimuthDeg = 0;
    long double maxAzimuthDeg = 360;
    long double minElevationDeg = 0;
    long double maxElevationDeg = 90;
};

// A direction to point at, and how far it lies clockwise from the stop.
struct Aim {
    long double azimuthDeg = 0;  // 0 to below 360
    long double elevationDeg = 0;
    long double turnDeg = 0;  // 0..360 degrees clockwise from the stop
    // Turned by hand: the interface maps the commanded azimuth itself, as the
    // calibration always has; following, it maps stop angle plus turn, which
    // stays within the one turn of the mapping for any stop angle.
    bool byHand = false;
    // A direction already in the rotor's own coordinates (a pass plan's
    // command): the front end takes it as it is.
    std::optional<RotorPosition> planned = std::nullopt;
};

// What a rotor is sent, in its own unit.
enum class CommandUnit {
    InterfaceValue,  // 0..255, the interface's two values
    Degree,          // degrees in the rotor's own coordinates
};

// What one kind of rotor is sent, in its own unit (a pass plan's direction
// for one second is tracker::RotorCommand).
struct DeviceCommand {
    RotorPosition direction;  // degrees, within the rotor's travel
    long double azimuth = 0;  // in the kind's unit
    long double elevation = 0;
};

// What a kind's functions work on: the settings, and the line to the rotor.
struct RotorDevice {
    const RotorSettings* settings = nullptr;
    PortWriter port;                // the interface: the printer port's data register
    HamlibRotor* hamlib = nullptr;  // a Hamlib rotor, opened
    RotorWorker* worker = nullptr;  // a Hamlib rotor driven from its own thread
};

// A kind's few functions.
struct RotorFunctions {
    // The command for `aim`, whose direction within the travel the front
    // end found.
    DeviceCommand (*commandFor)(const RotorDevice&, const Aim& aim, const RotorPosition& direction);
    // False when the rotor did not take it.
    bool (*send)(RotorDevice&, const DeviceCommand&);
    // Where the rotor stands; nothing when it does not answer.
    std::optional<RotorPosition> (*readPosition)(RotorDevice&);
    // Closes and opens the line again, for a rotor that failed.
    bool (*reopen)(RotorDevice&);
    // Why the last call failed, in the rotor's own words.
    std::string (*reason)(const RotorDevice&);
    // How long, whole seconds, a call to the rotor has not come back, once
    // that is long enough to mean that it does not answer; nothing otherwise.
    std::optional<long> (*stalledSeconds)(const RotorDevice&);
};

struct RotorKind {
    std::string name;  // the interface's name, or Hamlib's make and model
    CommandUnit unit = CommandUnit::Degree;
    // The least change a rotor commanded in degrees is sent; a rotor of
    // interface values takes a new command when a value changes.
    long double stepDeg = 1;
    RotorLimits travel;  // in the rotor's own coordinates
    bool reportsPosition = false;
    const RotorFunctions* functions = nullptr;
};

}  // namespace rotor
