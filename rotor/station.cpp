#include "rotor/station.hpp"

#include <cmath>
#include <string_view>

#include "common/dataset.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "platform/textfile.hpp"

namespace rotor {

using namespace platform::literals;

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

// The range a key's value can hold, and how the value in force is named.
struct KeyRange {
    long double lowest;
    long double highest;
};

// Says so when `value` (as written: `valueText`) is no number or lies outside
// `range`; `inForce` is what the reading made of it.
void warnIfOutside(const tracker::Diagnostics& warn, int lineNumber, std::string_view key,
                   const std::string& valueText, const common::ParsedNumber& parsed, KeyRange range,
                   const std::string& inForce) {
    if (!warn)
        return;
    const std::string where = std::string(stationFileName) + " Zeile " +
                              std::to_string(lineNumber) + ": " + std::string(key) + " " +
                              tracker::printable(valueText);
    const std::string rest = "; es gilt " + inForce + ".";
    if (!parsed.ok()) {
        warn(where + " ist keine Zahl" + rest);
        return;
    }
    const long double rounded = common::roundHalfEven(parsed.value);
    if (rounded >= range.lowest && rounded <= range.highest)
        return;
    warn(where + std::string(" liegt außerhalb von "_cp437) + common::formatFixed(range.lowest, 0) +
         " bis " + common::formatFixed(range.highest, 0) + rest);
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

bool readStationFile(RotorSettings& settings, const std::string& path,
                     const tracker::Diagnostics& warn) {
    settings = RotorSettings{};
    bool seen[RotorKeyCount] = {};

    platform::TextReader reader;
    if (!reader.open(path))
        return false;

    // A read error ends the data like the end of the file does.
    int lineNumber = 0;
    while (auto line = reader.readLine()) {
        ++lineNumber;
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
        if (key == "RIG" || key == "RIGPORT" || key == "RIGBAUD") {
            readRigKey(settings, key, common::extractValueText(*line));
            continue;
        }
        const std::string valueText = common::extractValueText(*line);
        const common::ParsedNumber parsed = common::parseNumber(valueText);
        const long double value = parsed.value;
        auto check = [&](KeyRange range, long long inForce) {
            warnIfOutside(warn, lineNumber, key, valueText, parsed, range, std::to_string(inForce));
        };
        constexpr KeyRange byteRange{0, 255};
        if (key == "RECHTS") {
            settings.stopRight = byteOf(value);
            seen[Right] = true;
            check(byteRange, settings.stopRight);
        } else if (key == "LINKS") {
            settings.stopLeft = byteOf(value);
            seen[Left] = true;
            check(byteRange, settings.stopLeft);
        } else if (key == "OBEN") {
            settings.stopUp = byteOf(value);
            seen[Up] = true;
            check(byteRange, settings.stopUp);
        } else if (key == "UNTEN") {
            settings.stopDown = byteOf(value);
            seen[Down] = true;
            check(byteRange, settings.stopDown);
        } else if (key == "ANSCHLAG") {
            settings.stopAngle = static_cast<std::int16_t>(roundedLowBits(value, 16));
            seen[Angle] = true;
            check({-32768, 32767}, settings.stopAngle);
        } else if (key == "LPT") {
            settings.printerIndex = static_cast<std::uint8_t>(roundedLowBits(value - 1, 2));
            seen[Lpt] = true;
            check({1, 4}, settings.printerIndex + 1);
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
