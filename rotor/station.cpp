#include "rotor/station.hpp"

#include <cmath>
#include <string_view>

#include "common/dataset.hpp"
#include "common/numbers.hpp"
#include "platform/textfile.hpp"

namespace rotor {

namespace {

enum RotorKey { Right, Left, Up, Down, Angle, Lpt, RotorKeyCount };

// The low `bits` bits of the rounded value, as a two's-complement register
// of that width would hold it. fmod is exact, so even a huge value wraps
// the way a whole number would.
std::uint32_t roundedLowBits(long double value, unsigned bits) {
    long double wrapped = std::fmod(common::roundHalfEven(value), 65536.0L);
    auto whole = static_cast<std::uint32_t>(static_cast<long long>(wrapped));
    return whole & ((1U << bits) - 1U);
}

std::uint8_t byteOf(long double value) {
    return static_cast<std::uint8_t>(roundedLowBits(value, 8));
}

bool isKeywordLine(std::string_view line) {
    std::string rest;
    for (char c : line) {
        if (c != ' ')
            rest.push_back(c);
    }
    return rest == "VELKA";
}

}  // namespace

bool readStationFile(RotorSettings& settings, const std::string& path) {
    settings = RotorSettings{};
    bool seen[RotorKeyCount] = {};

    platform::TextReader reader;
    if (!reader.open(path))
        return false;

    // A read error ends the data like the end of the file does.
    while (auto line = reader.readLine()) {
        auto colon = line->find(':');
        if (colon == std::string::npos) {
            if (isKeywordLine(*line))
                settings.interfaceEnabled = true;
            continue;
        }
        std::string_view key = std::string_view(*line).substr(0, colon);
        if (key == "ROTOR") {
            settings.hamlibRotor = true;
            settings.rotorModelText = common::extractValueText(*line);
            continue;
        }
        if (key == "ROTORPORT") {
            settings.rotorPort = common::extractValueText(*line);
            continue;
        }
        if (key == "ROTORBAUD") {
            settings.rotorBaudText = common::extractValueText(*line);
            continue;
        }
        long double value = common::parseNumber(common::extractValueText(*line)).value;
        if (key == "RECHTS") {
            settings.stopRight = byteOf(value);
            seen[Right] = true;
        } else if (key == "LINKS") {
            settings.stopLeft = byteOf(value);
            seen[Left] = true;
        } else if (key == "OBEN") {
            settings.stopUp = byteOf(value);
            seen[Up] = true;
        } else if (key == "UNTEN") {
            settings.stopDown = byteOf(value);
            seen[Down] = true;
        } else if (key == "ANSCHLAG") {
            settings.stopAngle = static_cast<std::int16_t>(roundedLowBits(value, 16));
            seen[Angle] = true;
        } else if (key == "LPT") {
            settings.printerIndex = static_cast<std::uint8_t>(roundedLowBits(value - 1, 2));
            seen[Lpt] = true;
        }
        // LAENGE, BREITE and ZEITZONE are the tracker's; other keys mean nothing here.
    }
    reader.close();

    // A Hamlib rotor needs the stop angle for the wrap rule, as the interface does.
    if (settings.interfaceEnabled || settings.hamlibRotor) {
        if (!seen[Right])
            settings.stopRight = 255;
        if (!seen[Left])
            settings.stopLeft = 0;
        if (!seen[Up])
            settings.stopUp = 127;
        if (!seen[Down])
            settings.stopDown = 0;
        if (!seen[Angle])
            settings.stopAngle = 180;
        if (!seen[Lpt])
            settings.printerIndex = 1;  // LPT2
    }
    return true;
}

}  // namespace rotor
