/*
 * Stores the radio's keys of the station file as unchecked text; RIG, even with an empty value,
 * switches the radio on.
 */
#include "rotor/station.hpp"

namespace rotor {

void readRigKey(RotorSettings& settings, std::string_view key, const std::string& value) {
    if (key == "RIG") {
        settings.hamlibRig = true;
        settings.rigModelText = value;
    } else if (key == "RIGPORT") {
        settings.rigPort = value;
    } else if (key == "RIGBAUD") {
        settings.rigBaudText = value;
    }
}

}  // namespace rotor
