// The station file SAT.DAT as the rotor utility takes it: every line by its
// key, for the calibration of the rotor interface IF-100/PC and the Hamlib
// devices. The file itself is read once, by the tracker's station reader
// (tracker/station/stationfile.hpp); this is the rotor's view of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tracker/model/diagnostics.hpp"
#include "tracker/station/stationfile.hpp"

namespace rotor {

inline constexpr const char* stationFileName = "SAT.DAT";

// The rotor interface's calibration, plus the printer port's address.
struct RotorSettings {
    bool interfaceEnabled = false;  // keyword line "VELKA"
    std::uint8_t stopRight = 0;     // "RECHTS": value at the clockwise stop
    std::uint8_t stopLeft = 0;      // "LINKS": value at the counter-clockwise stop
    std::uint8_t stopUp = 0;        // "OBEN": value for elevation 90
    std::uint8_t stopDown = 0;      // "UNTEN": value for elevation 0
    std::int16_t stopAngle = 0;     // "ANSCHLAG": azimuth of the mechanical stop, degrees
    std::uint8_t printerIndex = 0;  // "LPT" minus one, 0..3
    std::uint16_t portAddress = 0;  // found at start, not in the file

    // A rotor driven through Hamlib instead of the interface: "ROTOR" (the
    // model number as Hamlib lists it), "ROTORPORT" (a device path, or
    // host:port for the network daemon) and "ROTORBAUD" (serial speed). The
    // values are kept as written; the Hamlib side reads and checks them.
    bool hamlibRotor = false;  // a "ROTOR" line was seen
    std::string rotorModelText;
    std::string rotorPort;      // empty: Hamlib's default for the model
    std::string rotorBaudText;  // empty: Hamlib's default for the model

    // The radio, tuned through Hamlib while following: "RIG" (Hamlib's model
    // number), "RIGPORT" (device or host:port), "RIGBAUD" (serial speed);
    // kept as written, as the rotor's.
    bool hamlibRig = false;  // a "RIG" line was seen
    std::string rigModelText;
    std::string rigPort;
    std::string rigBaudText;
};

// The rotor's settings from the station file as read. With the keyword line
// or a "ROTOR" line, rotor keys that do not occur take their defaults.
RotorSettings rotorSettingsOf(const tracker::StationFile& file);

// The station file's notes on the keys `rotorSettingsOf` takes: a value that
// is no number, or that lies outside what its key can hold (RECHTS, LINKS,
// OBEN, UNTEN 0 to 255, LPT 1 to 4, ANSCHLAG -32768 to 32767), is taken as
// the reading computes it, with one line naming the line, the key and the
// value in force.
void sayRotorNotes(const tracker::StationFile& file, const tracker::Diagnostics& warn);

// Both for the station file `path` (found without regard to letter case).
// False when the file cannot be opened; `settings` is then as at the start
// of the reading (interface off).
bool readStationFile(RotorSettings& settings, const std::string& path = stationFileName,
                     const tracker::Diagnostics& warn = {});

}  // namespace rotor
