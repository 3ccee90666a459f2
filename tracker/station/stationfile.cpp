#include "tracker/station/stationfile.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "common/dataset.hpp"
#include "common/diagnostics.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "platform/names.hpp"
#include "platform/textfile.hpp"

namespace tracker {

using namespace platform::literals;

std::string stationFilePath(const std::string& dir) {
    return dir == "." ? std::string(stationFileName) : dir + "/" + std::string(stationFileName);
}

namespace {

// ---- The tracker's reading: lines 1 to 3 by position ----

// A value that passes parseNumber, or none.
std::optional<long double> numberOnLine(const std::string& line) {
    auto parsed = common::parseNumber(common::extractValueText(line));
    if (!parsed.ok())
        return std::nullopt;
    return parsed.value;
}

std::string stationInForce(const Station& s) {
    return std::string("Länge "_cp437) + common::formatFixed(s.longitudeDeg, 1) + ", Breite " +
           common::formatFixed(s.latitudeDeg, 1) + ", Zeitzone " + std::to_string(s.timeZoneHours);
}

// What each of the first three lines means, and the range in which its value
// makes sense: longitude east positive, latitude north positive, the time zone
// the hours from the local clock to UTC, -14 (UTC+14) to 12 (UTC-12) on Earth.
// A line outside its range, or with another key, is said; its value is used
// all the same, as the tracker has always read the file.
struct PositionLine {
    std::string_view key;
    std::string_view name;  // CP437
    long double low;
    long double high;
    std::string_view rangeText;
};

const PositionLine positionLines[] = {
    {"LAENGE", "Länge"_cp437, -180, 180, "-180 bis 180"},
    {"BREITE", "Breite", -90, 90, "-90 bis 90"},
    {"ZEITZONE", "Zeitzone", -14, 12, "-14 bis 12"},
};

void checkPositionLine(std::vector<std::string>& notes, int number, const std::string& line,
                       long double value) {
    const PositionLine& expected = positionLines[number - 1];
    const std::string where = std::string(stationFileName) + " Zeile " + std::to_string(number) +
                              " (" + std::string(expected.name) + ")";
    const auto key = common::settingKey(line);
    if (!key) {
        notes.push_back(where + std::string(" hat keinen Schlüssel (erwartet: "_cp437) +
                        std::string(expected.key) + "); der Wert gilt trotzdem.");
    } else if (*key != expected.key) {
        notes.push_back(where + std::string(" hat den Schlüssel "_cp437) +
                        common::quotedShort(*key) + " (erwartet: " + std::string(expected.key) +
                        "); der Wert gilt trotzdem.");
    }
    if (value < expected.low || value > expected.high)
        notes.push_back(where + std::string(" außerhalb des Bereichs: "_cp437) +
                        common::quotedShort(common::extractValueText(line)) + " (erwartet: " +
                        std::string(expected.rangeText) + "); der Wert gilt trotzdem.");
}

// The first three lines as the file gave them (none where it had ended), and
// whether it ended on a read error before the first.
struct LeadingLines {
    std::optional<std::string> lines[3];
    bool errorBeforeFirst = false;
};

// Given the leading lines of a file that opened; returns the station they
// give, or the defaults, with what was assumed in `notes`.
Station stationFromLines(const LeadingLines& lead, std::vector<std::string>& notes) {
    const Station defaults;
    auto fallBack = [&](const std::string& what) {
        notes.clear();
        notes.push_back(std::string(stationFileName) + " " + what + "; es gelten " +
                        stationInForce(defaults) + ".");
        return defaults;
    };
    const auto& first = lead.lines[0];
    if (!first)
        return fallBack(lead.errorBeforeFirst ? std::string("läßt sich nicht lesen"_cp437)
                                              : "ist leer");
    auto longitude = numberOnLine(*first);
    if (!longitude)
        return fallBack(std::string("Zeile 1 (Länge) ist keine Zahl: "_cp437) +
                        common::quotedShort(common::extractValueText(*first)));
    const auto& second = lead.lines[1];
    if (!second)
        return fallBack("endet nach Zeile 1");
    auto latitude = numberOnLine(*second);
    if (!latitude)
        return fallBack("Zeile 2 (Breite) ist keine Zahl: " +
                        common::quotedShort(common::extractValueText(*second)));

    Station station;
    station.longitudeDeg = *longitude;
    station.latitudeDeg = *latitude;
    checkPositionLine(notes, 1, *first, *longitude);
    checkPositionLine(notes, 2, *second, *latitude);
    const auto& third = lead.lines[2];
    if (!third) {
        station.timeZoneHours = 0;
        notes.push_back(std::string(stationFileName) +
                        " hat keine Zeile 3 (Zeitzone); es gilt Zeitzone 0.");
        return station;
    }
    // Beyond the range of an int a time zone is no whole number we can hold.
    auto zone =
        common::parseWholeNumber(common::extractValueText(*third), std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max());
    if (!zone.ok())
        return fallBack("Zeile 3 (Zeitzone) ist keine ganze Zahl: " +
                        common::quotedShort(common::extractValueText(*third)));
    station.timeZoneHours = static_cast<int>(zone.value);
    checkPositionLine(notes, 3, *third, zone.value);
    return station;
}

// ---- The key table: every line by its key ----

// One setting line as the table's readers see it.
struct KeyLine {
    int number = 0;         // 1 for the first line of the file
    std::string_view line;  // as read (cut to the line limit)
    bool cut = false;       // the line was longer than the limit
    std::string_view key;   // in front of the first colon
    std::string valueText;  // cut out as for every setting
};

struct KeyRow;
using KeyReader = void (*)(const KeyRow& row, const KeyLine& line, StationFile& file);

// The range a value may lie in; a bound that is Out does not belong to it.
enum class Bound { In, Out };
struct Range {
    long double low = 0;
    Bound lowBound = Bound::In;
    long double high = 0;
    Bound highBound = Bound::In;

    bool holds(long double x) const {
        const bool aboveLow = lowBound == Bound::In ? x >= low : x > low;
        const bool belowHigh = highBound == Bound::In ? x <= high : x < high;
        return aboveLow && belowHigh;
    }
};

// Where a row's value goes: one of these, by the row's reader.
struct Fields {
    std::optional<std::uint8_t> StationFile::*byte = nullptr;
    std::optional<std::int16_t> StationFile::*word = nullptr;
    long double StationFile::*number = nullptr;
    std::optional<std::string> StationFile::*presentText = nullptr;
    std::string StationFile::*text = nullptr;
};

// One key of the station file: what it is read for, how, into which field,
// within which range, from which default, and what a value that breaks the
// range is told (the rule a number must follow).
struct KeyRow {
    std::string_view key;
    KeyUse use;
    KeyReader read;
    Fields field{};
    Range range{};
    // Register keys: the bits the register holds, and what is added to the
    // value before it is cut to them (LPT 1 is register value 0).
    unsigned bits = 0;
    int offset = 0;
    long double defaultValue = 0;  // in force while no line gives the key
    std::string_view rule{};       // CP437; what a value of the key must be
};

void note(StationFile& file, const KeyRow& row, std::string text) {
    file.notes.push_back({row.use, std::move(text)});
}

std::string lineWhere(const KeyLine& line) {
    return std::string(stationFileName) + " Zeile " + std::to_string(line.number) + ": ";
}

// The lines by position are the tracker's; the key reading passes them over.
void readByPosition(const KeyRow&, const KeyLine&, StationFile&) {}

// A whole-number setting of the interface as its register holds it: rounded,
// the low bits kept. A value that is no number counts as 0 (and the key as
// given); one the register cannot hold is wrapped and said.
void readRegister(const KeyRow& row, const KeyLine& line, StationFile& file) {
    const common::ParsedNumber parsed = common::parseNumber(line.valueText);
    const std::uint32_t bits = common::roundedLowBits(parsed.value + row.offset, row.bits);
    long long inForce = 0;
    if (row.field.byte) {
        file.*row.field.byte = static_cast<std::uint8_t>(bits);
        inForce = static_cast<long long>(bits) - row.offset;
    } else {
        const auto word = static_cast<std::int16_t>(bits);
        file.*row.field.word = word;
        inForce = word;
    }
    const std::string where =
        lineWhere(line) + std::string(row.key) + " " + printable(line.valueText);
    const std::string rest = "; es gilt " + std::to_string(inForce) + ".";
    if (!parsed.ok()) {
        note(file, row, where + " ist keine Zahl" + rest);
        return;
    }
    if (row.range.holds(common::roundHalfEven(parsed.value)))
        return;
    note(file, row,
         where + std::string(" liegt außerhalb von "_cp437) +
             common::formatFixed(row.range.low, 0) + " bis " +
             common::formatFixed(row.range.high, 0) + rest);
}

// A value kept as written; a key with a present-mark counts as given.
void readText(const KeyRow& row, const KeyLine& line, StationFile& file) {
    if (row.field.presentText)
        file.*row.field.presentText = line.valueText;
    else
        file.*row.field.text = line.valueText;
}

std::vector<std::string_view> blankSeparated(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// One number, one word: "6 Grad" is no number here.
std::optional<long double> oneNumber(std::string_view text) {
    auto parsed = common::parseNumber(text);
    if (!parsed.ok() || blankSeparated(text).size() != 1)
        return std::nullopt;
    return parsed.value;
}

std::string brokenRule(const KeyRow& row, const KeyLine& line, const std::string& inForce) {
    return lineWhere(line) + std::string(row.key) + " braucht " + std::string(row.rule) +
           ", nicht " + common::quoted(line.valueText) + "; es gilt " + inForce + ".";
}

// A number within the row's range; otherwise it is said, and the value in
// force (an earlier line's, or the default) stays.
void readNumber(const KeyRow& row, const KeyLine& line, StationFile& file) {
    const auto number = oneNumber(line.valueText);
    if (number && row.range.holds(*number)) {
        file.*row.field.number = *number;
        return;
    }
    note(file, row, brokenRule(row, line, common::formatShort(file.*row.field.number, 2)));
}

// "ROTORBEREICH: AZMIN AZMAX ELMAX": three numbers, whether they make a range
// is the rotor's question (rotorTravelFromKeys).
void readRotorRange(const KeyRow& row, const KeyLine& line, StationFile& file) {
    const auto words = blankSeparated(line.valueText);
    std::optional<long double> numbers[3];
    bool good = words.size() == 3;
    for (std::size_t i = 0; good && i < 3; ++i) {
        numbers[i] = oneNumber(words[i]);
        good = numbers[i].has_value();
    }
    if (!good) {
        const std::string inForce =
            file.rangeGiven ? common::formatShort(file.rangeMinAzimuthDeg, 2) + " " +
                                  common::formatShort(file.rangeMaxAzimuthDeg, 2) + " " +
                                  common::formatShort(file.rangeMaxElevationDeg, 2)
                            : "der Bereich des Rotors";
        note(file, row, brokenRule(row, line, inForce));
        return;
    }
    file.rangeGiven = true;
    file.rangeMinAzimuthDeg = *numbers[0];
    file.rangeMaxAzimuthDeg = *numbers[1];
    file.rangeMaxElevationDeg = *numbers[2];
}

// "BAHNMODELL: ZELKORA" or "SGP4", letter case aside.
void readOrbitModel(const KeyRow& row, const KeyLine& line, StationFile& file) {
    if (platform::equalsIgnoringCase(line.valueText, "ZELKORA")) {
        file.orbitModel = OrbitModel::Zelkora;
    } else if (platform::equalsIgnoringCase(line.valueText, "SGP4")) {
        file.orbitModel = OrbitModel::Sgp4;
    } else {
        note(file, row,
             brokenRule(row, line, file.orbitModel == OrbitModel::Sgp4 ? "SGP4" : "ZELKORA"));
    }
}

// "SLOTS: AO-7, SO-50": the names are taken whole behind the colon, unlike
// the numbers, so that "SLOTS:AO-7" does not lose its first letter. A line
// beyond the line limit has lost its end: the name the limit cut into is no
// name anybody wrote, and is said and dropped rather than matched.
void readSlotNames(const KeyRow& row, const KeyLine& line, StationFile& file) {
    std::vector<std::string> names;
    std::string_view rest = *common::textBehindColon(line.line);
    for (;;) {
        const auto comma = rest.find(',');
        const auto name = common::withoutOuterBlanks(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            if (line.cut) {
                const std::string cutText =
                    name.empty() ? std::string("; was danach steht, wird nicht gelesen.")
                                 : std::string("; der Name ") + common::quotedShort(name) +
                                       std::string(
                                           " am Schnitt gilt nicht, was danach steht, "
                                           "wird nicht gelesen.");
                note(file, row,
                     lineWhere(line) + "SLOTS ist " + std::string("länger als "_cp437) +
                         std::to_string(platform::maxLineLength) + " Zeichen" + cutText);
                break;
            }
            if (!name.empty())
                names.emplace_back(name);
            break;
        }
        if (!name.empty())
            names.emplace_back(name);
        rest.remove_prefix(comma + 1);
    }
    file.slotNames = std::move(names);
}

// Every key of the station file. LAENGE, BREITE and ZEITZONE are the lines
// the tracker reads by position; VELKA, the keyword line, has no colon and is
// read apart (isKeywordLine).
const KeyRow keyTable[] = {
    {.key = "LAENGE", .use = KeyUse::Position, .read = readByPosition},
    {.key = "BREITE", .use = KeyUse::Position, .read = readByPosition},
    {.key = "ZEITZONE", .use = KeyUse::Position, .read = readByPosition},
    {.key = "RECHTS",
     .use = KeyUse::RotorInterface,
     .read = readRegister,
     .field = {.byte = &StationFile::stopRight},
     .range = {0, Bound::In, 255, Bound::In},
     .bits = 8,
     .defaultValue = defaultStopRight},
    {.key = "LINKS",
     .use = KeyUse::RotorInterface,
     .read = readRegister,
     .field = {.byte = &StationFile::stopLeft},
     .range = {0, Bound::In, 255, Bound::In},
     .bits = 8,
     .defaultValue = defaultStopLeft},
    {.key = "OBEN",
     .use = KeyUse::RotorInterface,
     .read = readRegister,
     .field = {.byte = &StationFile::stopUp},
     .range = {0, Bound::In, 255, Bound::In},
     .bits = 8,
     .defaultValue = defaultStopUp},
    {.key = "UNTEN",
     .use = KeyUse::RotorInterface,
     .read = readRegister,
     .field = {.byte = &StationFile::stopDown},
     .range = {0, Bound::In, 255, Bound::In},
     .bits = 8,
     .defaultValue = defaultStopDown},
    {.key = "ANSCHLAG",
     .use = KeyUse::RotorStop,
     .read = readRegister,
     .field = {.word = &StationFile::stopAngleDeg},
     .range = {-32768, Bound::In, 32767, Bound::In},
     .bits = 16,
     .defaultValue = defaultStopAngleDeg},
    {.key = "LPT",
     .use = KeyUse::RotorInterface,
     .read = readRegister,
     .field = {.byte = &StationFile::printerIndex},
     .range = {1, Bound::In, 4, Bound::In},
     .bits = 2,
     .offset = -1,
     .defaultValue = defaultPrinterIndex},
    {.key = "ROTOR",
     .use = KeyUse::RotorStop,
     .read = readText,
     .field = {.presentText = &StationFile::rotorModelText}},
    {.key = "ROTORPORT",
     .use = KeyUse::RotorLink,
     .read = readText,
     .field = {.text = &StationFile::rotorPort}},
    {.key = "ROTORBAUD",
     .use = KeyUse::RotorLink,
     .read = readText,
     .field = {.text = &StationFile::rotorBaudText}},
    {.key = "RIG",
     .use = KeyUse::Rig,
     .read = readText,
     .field = {.presentText = &StationFile::rigModelText}},
    {.key = "RIGPORT",
     .use = KeyUse::Rig,
     .read = readText,
     .field = {.text = &StationFile::rigPort}},
    {.key = "RIGBAUD",
     .use = KeyUse::Rig,
     .read = readText,
     .field = {.text = &StationFile::rigBaudText}},
    {.key = "ROTORBEREICH",
     .use = KeyUse::RotorPlan,
     .read = readRotorRange,
     .rule = "drei Zahlen (AZMIN AZMAX ELMAX)"},
    {.key = "ROTORTEMPO",
     .use = KeyUse::RotorPlan,
     .read = readNumber,
     .field = {.number = &StationFile::speedDegPerS},
     .range = {0, Bound::Out, 360, Bound::In},
     .defaultValue = defaultRotorSpeedDegPerS,
     .rule = "eine Zahl über 0 bis 360 (Grad je Sekunde)"_cp437},
    {.key = "ROTORTOLERANZ",
     .use = KeyUse::RotorPlan,
     .read = readNumber,
     .field = {.number = &StationFile::toleranceDeg},
     .range = {0, Bound::In, 90, Bound::Out},
     .defaultValue = defaultRotorToleranceDeg,
     .rule = "eine Zahl von 0 bis unter 90 (Grad)"},
    {.key = "SLOTS", .use = KeyUse::Slots, .read = readSlotNames},
    {.key = "BAHNMODELL",
     .use = KeyUse::Model,
     .read = readOrbitModel,
     .rule = "ZELKORA oder SGP4"},
    // From below the shore of the Dead Sea to above the highest mountains.
    {.key = "HOEHE",
     .use = KeyUse::Model,
     .read = readNumber,
     .field = {.number = &StationFile::heightM},
     .range = {-500, Bound::In, 9000, Bound::In},
     .defaultValue = defaultStationHeightM,
     .rule = "eine Zahl von -500 bis 9000 (Meter über dem WGS-84-Ellipsoid)"_cp437},
};

const KeyRow* rowOf(std::string_view key) {
    for (const KeyRow& row : keyTable)
        if (row.key == key)
            return &row;
    return nullptr;
}

// "VELKA", with every blank removed, switches the rotor interface on.
bool isKeywordLine(std::string_view line) {
    std::string rest;
    std::copy_if(line.begin(), line.end(), std::back_inserter(rest),
                 [](char c) { return c != ' '; });
    return rest == "VELKA";
}

}  // namespace

StationFile readStationFile(const std::string& path) {
    StationFile file;
    for (const KeyRow& row : keyTable)
        if (row.field.number)
            file.*row.field.number = row.defaultValue;
    platform::TextReader reader;
    if (!reader.open(path)) {
        const bool there = platform::findExisting(path).has_value();
        file.state = there ? StationFileState::Unreadable : StationFileState::Missing;
        file.notes.push_back(
            {KeyUse::Position, std::string(stationFileName) + " " +
                                   (there ? std::string("läßt sich nicht lesen"_cp437) : "fehlt") +
                                   "; es gelten " + stationInForce(file.station) + "."});
        return file;
    }
    file.state = StationFileState::Read;

    LeadingLines lead;
    std::vector<StationNote> keyNotes;
    int number = 0;
    // A read error ends the data like the end of the file does.
    while (auto line = reader.readLine()) {
        ++number;
        if (number <= 3)
            lead.lines[number - 1] = *line;
        const auto key = common::settingKey(*line);
        if (!key) {
            if (isKeywordLine(*line))
                file.interfaceEnabled = true;
            continue;
        }
        const KeyRow* row = rowOf(*key);
        if (!row)
            continue;  // a key no program of the kit knows
        KeyLine keyLine{number, *line, reader.lastLineCut(), *key, common::extractValueText(*line)};
        row->read(*row, keyLine, file);
    }
    if (number == 0)
        lead.errorBeforeFirst = reader.hadError();
    keyNotes.swap(file.notes);

    std::vector<std::string> positionNotes;
    file.station = stationFromLines(lead, positionNotes);
    // The model and the height travel with the station, so that every
    // computation of a position finds them where it finds the station.
    file.station.orbitModel = file.orbitModel;
    file.station.heightM = file.heightM;
    for (std::string& text : positionNotes)
        file.notes.push_back({KeyUse::Position, std::move(text)});
    file.notes.insert(file.notes.end(), keyNotes.begin(), keyNotes.end());
    return file;
}

void applyRotorDefaults(StationFile& file) {
    for (const KeyRow& row : keyTable) {
        if (row.field.byte && !(file.*row.field.byte))
            file.*row.field.byte = static_cast<std::uint8_t>(row.defaultValue);
        if (row.field.word && !(file.*row.field.word))
            file.*row.field.word = static_cast<std::int16_t>(row.defaultValue);
    }
}

void sayNotes(const StationFile& file, std::initializer_list<KeyUse> uses,
              const Diagnostics& warn) {
    if (!warn)
        return;
    for (const StationNote& n : file.notes)
        if (std::find(uses.begin(), uses.end(), n.use) != uses.end())
            warn(n.text);
}

StationRotorKeys rotorPlanKeys(const StationFile& file) {
    StationRotorKeys keys;
    keys.fileFound = file.state == StationFileState::Read;
    keys.hamlibRotor = file.rotorModelText.has_value();
    keys.stopAngleDeg = file.stopAngleDeg.value_or(defaultStopAngleDeg);
    keys.rangeGiven = file.rangeGiven;
    keys.rangeMinAzimuthDeg = file.rangeMinAzimuthDeg;
    keys.rangeMaxAzimuthDeg = file.rangeMaxAzimuthDeg;
    keys.rangeMaxElevationDeg = file.rangeMaxElevationDeg;
    keys.speedDegPerS = file.speedDegPerS;
    keys.toleranceDeg = file.toleranceDeg;
    return keys;
}

}  // namespace tracker
