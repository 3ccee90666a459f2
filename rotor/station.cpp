/*
 * Flattens the tracker's reading of the station file into the rotor's own settings, with 0 or an
 * empty text for a value still absent after the defaults.
 */
#include "rotor/station.hpp"

namespace rotor {

RotorSettings rotorSettingsOf(const tracker::StationFile& read) {
    RotorSettings settings;
    // The defaults go into this copy, so the caller's reading still shows which keys the file
    // really had.
    tracker::StationFile file = read;
    settings.interfaceEnabled = file.interfaceEnabled;
    // Presence alone decides: a model text that is present but empty still counts as a rotor.
    settings.hamlibRotor = file.rotorModelText.has_value();
    // A Hamlib rotor needs the stop angle for the wrap rule, as the interface does.
    if (settings.interfaceEnabled || settings.hamlibRotor)
        tracker::applyRotorDefaults(file);
    settings.stopRight = file.stopRight.value_or(0);
    settings.stopLeft = file.stopLeft.value_or(0);
    settings.stopUp = file.stopUp.value_or(0);
    settings.stopDown = file.stopDown.value_or(0);
    settings.stopAngle = file.stopAngleDeg.value_or(0);
    // Absent gives 0, the same as LPT 1; LPT 3 is held as 2.
    settings.printerIndex = file.printerIndex.value_or(0);
    settings.rotorModelText = file.rotorModelText.value_or("");
    settings.rotorPort = file.rotorPort;
    settings.rotorBaudText = file.rotorBaudText;
    settings.hamlibRig = file.rigModelText.has_value();
    settings.rigModelText = file.rigModelText.value_or("");
    settings.rigPort = file.rigPort;
    settings.rigBaudText = file.rigBaudText;
    return settings;
}

void sayRotorNotes(const tracker::StationFile& file, const tracker::Diagnostics& warn) {
    using tracker::KeyUse;
    tracker::sayNotes(
        file, {KeyUse::RotorInterface, KeyUse::RotorStop, KeyUse::RotorLink, KeyUse::Rig}, warn);
}

bool readStationFile(RotorSettings& settings, const std::string& path,
                     const tracker::Diagnostics& warn) {
    const tracker::StationFile file = tracker::readStationFile(path);
    // Replaces the whole struct even when the read failed, so a portAddress found earlier goes
    // back to 0.
    settings = rotorSettingsOf(file);
    if (file.state != tracker::StationFileState::Read)
        return false;
    sayRotorNotes(file, warn);
    return true;
}

}  // namespace rotor
