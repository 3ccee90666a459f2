#include "tracker/station/loading.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "common/dataset.hpp"
#include "common/diagnostics.hpp"
#include "common/numbers.hpp"
#include "common/satname.hpp"
#include "platform/cp437.hpp"
#include "platform/dirsearch.hpp"
#include "platform/names.hpp"
#include "tracker/model/attitude.hpp"
#include "tracker/station/clockcheck.hpp"
#include "tracker/station/stationfile.hpp"

namespace tracker {

using namespace platform::literals;

namespace {

// A data set needs at most 15 lines: 10 of elements, BSTAR, and ALON, ALAT,
// AA, DA. Such lines are well under 100 characters; a file that holds no line
// end in its first 64 KiB is no data set, and neither it nor lines beyond the
// 15th are read (a folder may hold a huge file named *.SAT).
constexpr int maxDataSetLines = 15;
constexpr std::size_t maxDataSetBytes = 65536;

// A value that passes parseNumber, or none.
std::optional<long double> numberOnLine(const std::string& line) {
    auto parsed = common::parseNumber(common::extractValueText(line));
    if (!parsed.ok())
        return std::nullopt;
    return parsed.value;
}

// Whether a bound of a range belongs to it.
enum class Bound { In, Out };

// The range a line's value must lie in, and how a message says it.
struct ValueRange {
    long double low;
    Bound lowBound;
    long double high;
    Bound highBound;
    std::string_view text;  // CP437
};

// A value that is not a number lies outside no range, as the files have always been read.
bool outside(long double x, const ValueRange& range) {
    const bool below = range.lowBound == Bound::In ? x < range.low : x <= range.low;
    const bool above = range.highBound == Bound::In ? x > range.high : x >= range.high;
    return below || above;
}

// "Zeile 5 (ECCENTRICITY:)": a line by number, with its label for lines 1 to 10.
std::string lineName(int number) {
    std::string name = "Zeile " + std::to_string(number);
    if (number >= 1 && number <= 10)
        name +=
            " (" + std::string(common::dataSetLabels[static_cast<std::size_t>(number - 1)]) + ")";
    return name;
}

// Why a file ends before `number`, the line it still needed.
std::string endedBefore(const DataSetFile& file, int number) {
    if (file.reader.hadError())
        return "Lesefehler in " + lineName(number);
    if (file.reader.hitByteLimit())
        return lineName(number) + " beginnt nicht in den ersten " +
               std::to_string(maxDataSetBytes) + " Bytes";
    return "endet vor " + lineName(number);
}

// Why a name found by the search, or a file that would not open, is no data set file.
std::string notOpenedReason(platform::FileKind kind) {
    using platform::FileKind;
    switch (kind) {
        case FileKind::Directory:
            return "ist ein Verzeichnis";
        case FileKind::Fifo:
            return "ist eine benannte Pipe (FIFO)";
        case FileKind::Device:
            return std::string("ist eine Gerätedatei"_cp437);
        case FileKind::Socket:
            return "ist ein Socket";
        case FileKind::DanglingLink:
            return "ist ein Verweis ins Leere";
        case FileKind::Other:
            return std::string("ist keine gewöhnliche Datei"_cp437);
        case FileKind::Missing:
        case FileKind::Regular:
            break;
    }
    return std::string("läßt sich nicht öffnen"_cp437);
}

void rejectOutOfRange(DataSetFile& file, std::string_view range) {
    if (file.rejected)
        return;
    file.rejected = true;
    file.reason = lineName(file.lineNumber) + std::string(" außerhalb des Bereichs: "_cp437) +
                  common::quotedShort(file.valueText) + " (erlaubt: " + std::string(range) + ")";
}

// The end of the message for the files or names that find no slot left.
std::string tableFullText() {
    return std::string(" übergangen: schon "_cp437) + std::to_string(SatelliteTable::maxSlots) +
           " Satelliten geladen";
}

void say(const Diagnostics& warn, const std::string& line) {
    if (warn)
        warn(line);
}

}  // namespace

long double readElementValue(DataSetFile& file) {
    if (file.rejected)
        return 0;
    auto line = file.reader.readLine();
    ++file.lineNumber;
    if (!line) {
        file.rejected = true;
        file.reason = endedBefore(file, file.lineNumber);
        return 0;
    }
    file.valueText = common::extractValueText(*line);
    auto value = numberOnLine(*line);
    if (!value) {
        file.rejected = true;
        file.reason =
            lineName(file.lineNumber) + " ist keine Zahl: " + common::quotedShort(file.valueText);
        return 0;
    }
    return *value;
}

Station loadStation(const std::string& dir, const Diagnostics& warn) {
    const StationFile file = readStationFile(stationFilePath(dir));
    sayNotes(file, {KeyUse::Position}, warn);
    return file.station;
}

namespace {

// Lines 2 to 8 of a data set: where each value goes and the range it must lie in.
struct ElementLine {
    long double ElementSet::*value;
    ValueRange range;
};

const ElementLine elementLines[] = {
    {&ElementSet::epoch, {0, Bound::In, 100000, Bound::Out, "0 bis unter 100000"}},
    {&ElementSet::inclinationDeg, {0, Bound::In, 180, Bound::In, "0 bis 180"}},
    {&ElementSet::raanDeg, {0, Bound::In, 360, Bound::In, "0 bis 360"}},
    {&ElementSet::eccentricity, {0, Bound::In, 1, Bound::Out, "0 bis unter 1"}},
    {&ElementSet::argPerigeeDeg, {0, Bound::In, 360, Bound::In, "0 bis 360"}},
    {&ElementSet::meanAnomalyDeg, {0, Bound::In, 360, Bound::In, "0 bis 360"}},
    {&ElementSet::meanMotion, {0, Bound::Out, 50, Bound::In, "über 0 bis 50"_cp437}},
};

// Line 10: an orbit number beyond 32 bits cannot be held, and the file is rejected.
constexpr ValueRange epochRevRange = {0, Bound::In, std::numeric_limits<std::int32_t>::max(),
                                      Bound::In, "0 bis 2147483647"};

// ALAT and DA, ALON and AA, degrees; the latitude bound is 180, not 90, as the
// files have always been read. A pair outside them counts as not given.
constexpr ValueRange attitudeLatitudeRange = {-90, Bound::In, 180, Bound::In, {}};
constexpr ValueRange attitudeLongitudeRange = {-180, Bound::In, 360, Bound::In, {}};

// The name of a set whose line 1 gives none: "A?" in slot 1, "B?" in slot 2...
std::string standInName(int slot) {
    return std::string(1, static_cast<char>(64 + slot)) + "?";
}

// Given a file just opened; reads line 1 into the set's name (at most 30
// characters; "A?" for slot 1 and so on when it is empty). False when the file
// has no line at all, with the reason in the file.
bool readNameLine(DataSetFile& file, int slot, ElementSet& set) {
    auto nameLine = file.reader.readLine();
    file.lineNumber = 1;
    if (!nameLine) {
        file.reason = file.reader.hadError() ? "Lesefehler in " + lineName(1) : "ist leer";
        return false;
    }
    file.head.satelliteName = common::satelliteNameOnLine(*nameLine);
    set.name = file.head.satelliteName;
    if (set.name.empty())
        set.name = standInName(slot);
    return true;
}

// Given the file after line 1; reads lines 2 to 10 into the set, each checked as
// soon as it is read; a decay above 1 rev/day/day reads as 0. False at the
// first line that is missing, no number or out of its range, with the reason.
bool readElementLines(DataSetFile& file, ElementSet& set) {
    for (const ElementLine& line : elementLines) {
        set.*line.value = readElementValue(file);
        if (file.lineNumber == 2)
            file.head.epochText = file.valueText;
        if (outside(set.*line.value, line.range))
            rejectOutOfRange(file, line.range.text);
    }
    set.decayRate = readElementValue(file);
    if (set.decayRate > 1.0L)
        set.decayRate = 0;

    if (file.rejected)
        return false;
    if (file.reader.atEnd()) {
        file.reason = endedBefore(file, 10);
        return false;
    }
    long double rev = std::trunc(readElementValue(file));
    if (!file.rejected && outside(rev, epochRevRange))
        rejectOutOfRange(file, epochRevRange.text);
    if (file.rejected)
        return false;
    set.epochRev = static_cast<std::int32_t>(rev);
    return true;
}

// The optional lines after line 10, degrees; 0 where a line is not given.
// And B* (1/earth radii), none where not given.
struct AttitudeLines {
    long double alonDeg = 0;
    long double alatDeg = 0;
    long double aaDeg = 0;
    long double daDeg = 0;
    std::optional<long double> bstar;
};

// Given the file after line 10; reads the lines up to the 15th by their labels
// (ALON, ALAT, AA, DA, BSTAR; a line with another label is read and passed over). None
// when a line is no number, with the reason in the file.
std::optional<AttitudeLines> readAttitudeLines(DataSetFile& file) {
    AttitudeLines lines;
    while (file.lineNumber < maxDataSetLines) {
        auto line = file.reader.readLine();
        if (!line)
            break;
        ++file.lineNumber;
        auto value = numberOnLine(*line);
        if (!value) {  // an empty line or a comment
            file.reason = lineName(file.lineNumber) + " ist keine Zahl: " +
                          common::quotedShort(common::extractValueText(*line));
            return std::nullopt;
        }
        std::string_view head = std::string_view(*line).substr(0, 3);
        if (head == "ALO") {
            lines.alonDeg = *value;
        } else if (head == "ALA") {
            lines.alatDeg = *value;
        } else if (head == "AA:") {
            lines.aaDeg = *value;
        } else if (head == "DA:") {
            lines.daDeg = *value;
        } else if (common::isBstarLine(*line)) {
            lines.bstar = *value;
        }
    }
    return lines;
}

// A data set file says "no spin axis" with AA = DA = 0; this is the one place
// that reads that meaning.
std::optional<SpinAxis> givenAxis(long double aaDeg, long double daDeg) {
    if (aaDeg == 0 && daDeg == 0)
        return std::nullopt;
    return SpinAxis{aaDeg, daDeg};
}

// Given the attitude lines and the set's elements; returns the spin axis that AA
// and DA give, else the one derived from ALON and ALAT when they are not both 0,
// else none. A pair out of its ranges counts as 0, 0.
std::optional<SpinAxis> attitudeOf(AttitudeLines lines, const ElementSet& set) {
    if (outside(lines.alatDeg, attitudeLatitudeRange) ||
        outside(lines.alonDeg, attitudeLongitudeRange)) {
        lines.alonDeg = 0;
        lines.alatDeg = 0;
    }
    if (outside(lines.daDeg, attitudeLatitudeRange) ||
        outside(lines.aaDeg, attitudeLongitudeRange)) {
        lines.aaDeg = 0;
        lines.daDeg = 0;
    }
    if (auto axis = givenAxis(lines.aaDeg, lines.daDeg))
        return axis;
    if (lines.alonDeg == 0 && lines.alatDeg == 0)
        return std::nullopt;
    // A derived axis of exactly 0, 0 has always been taken for none, like the file's.
    const std::optional<SpinAxis> derived = deriveAttitude(lines.alonDeg, lines.alatDeg, set);
    return derived ? givenAxis(derived->rightAscensionDeg, derived->declinationDeg) : std::nullopt;
}

}  // namespace

DataSetResult loadDataSetFile(const std::string& path, int slot, ElementSet& set,
                              std::string* reason, std::string* note, DataSetHead* head) {
    DataSetFile file;
    auto fail = [&](DataSetResult result) {
        if (reason)
            *reason = file.reason;
        if (head)
            *head = file.head;
        return result;
    };
    if (!file.reader.open(path)) {
        file.reason = notOpenedReason(file.reader.kind());
        return fail(DataSetResult::NotOpened);
    }
    file.reader.limitBytes(maxDataSetBytes);
    set = ElementSet{};
    if (!readNameLine(file, slot, set) || !readElementLines(file, set))
        return fail(DataSetResult::Rejected);
    const std::optional<AttitudeLines> attitude = readAttitudeLines(file);
    if (!attitude)
        return fail(DataSetResult::Rejected);

    if (note && file.reader.hitByteLimit())
        *note = "hat mehr als " + std::to_string(maxDataSetBytes) + " Bytes";
    else if (note && !file.reader.atEnd())
        *note = "hat mehr als " + std::to_string(maxDataSetLines) + " Zeilen";
    set.attitude = attitudeOf(*attitude, set);
    set.bstarPerEarthRadius = attitude->bstar;
    set.fileName = path.substr(path.rfind('/') + 1);
    if (head)
        *head = file.head;
    return DataSetResult::Loaded;
}

void loadDataSets(SatelliteTable& table, const std::string& dir, const Diagnostics& warn) {
    table.slotCount = 0;
    platform::SatFileSearch search(dir);
    auto fileName = [](const std::string& path) {
        return printable(path.substr(path.rfind('/') + 1));
    };
    // Files beyond the ninth are never opened. They are counted for one line
    // at the end, since a folder of converted bulletins may hold thousands;
    // without a sink the search stops at once.
    std::string firstBeyond;
    long beyond = 0;
    while (auto entry = search.nextEntry()) {
        const std::string* path = &entry->path;
        const bool regular = entry->kind == platform::FileKind::Regular;
        if (table.slotCount >= SatelliteTable::maxSlots) {
            if (!warn)
                break;
            if (!regular)
                continue;
            if (beyond++ == 0)
                firstBeyond = fileName(*path);
            continue;
        }
        // A directory, a pipe or a link into nothing takes no slot and is
        // never opened (a pipe could hold the reading up).
        if (!regular) {
            say(warn, "Datei " + fileName(*path) + std::string(" übergangen: "_cp437) +
                          notOpenedReason(entry->kind));
            continue;
        }
        int slot = table.slotCount + 1;
        ElementSet set;
        std::string reason;
        std::string note;
        // A file that cannot be opened takes no slot; a rejected one gives its slot back.
        if (loadDataSetFile(*path, slot, set, &reason, &note) == DataSetResult::Loaded) {
            table.slots[static_cast<std::size_t>(slot)] = set;
            table.slotCount = slot;
            if (!note.empty())
                say(warn,
                    "Datei " + fileName(*path) + " " + note + "; der Rest wird nicht gelesen");
        } else {
            say(warn, "Datei " + fileName(*path) + std::string(" übergangen: "_cp437) + reason);
        }
    }
    if (beyond > 0) {
        std::string others = beyond > 1 ? " und " + std::to_string(beyond - 1) + " weitere" : "";
        say(warn, "Datei " + firstBeyond + others + tableFullText());
    }
}

void installDefaultSet(SatelliteTable& table) {
    ElementSet& set = table.slots[1];
    set.name = "Velka Oscar 13";
    set.epoch = 91053.11379L;
    set.inclinationDeg = 56.83L;
    set.raanDeg = 109.09L;
    set.eccentricity = 0.7128L;
    set.argPerigeeDeg = 247.86L;
    set.meanAnomalyDeg = 26.43L;
    set.meanMotion = 2.09704L;
    set.decayRate = -0.0000013L;
    set.epochRev = 2061;
    set.attitude = SpinAxis{157.869L, 52.896L};
    table.slotCount = 1;
}

// ---- The slots chosen in the station file (SLOTS) ----

namespace {

bool endsWithSat(std::string_view name) {
    return name.size() > 4 && platform::equalsIgnoringCase(name.substr(name.size() - 4), ".SAT");
}

// One *.SAT file of the directory, with the satellite name its first line gives.
struct CandidateFile {
    std::string path;
    std::string fileName;
    std::string satelliteName;  // line 1's, as the slot would hold it; may be empty
    // The file read once, before any name is matched; the set loaded as for slot 1.
    DataSetResult result = DataSetResult::NotOpened;
    ElementSet set;
    std::string reason;     // why it does not load
    int slot = 0;           // the slot it was loaded into, 0 while none
    bool rejected = false;  // tried for a slot and not loadable (and said so)
};

std::vector<CandidateFile> candidateFiles(const std::string& dir) {
    std::vector<CandidateFile> files;
    platform::SatFileSearch search(dir);
    while (auto path = search.next()) {
        CandidateFile file;
        file.path = *path;
        file.fileName = path->substr(path->rfind('/') + 1);
        DataSetHead head;
        file.result = loadDataSetFile(*path, 1, file.set, &file.reason, nullptr, &head);
        file.satelliteName = head.satelliteName;
        files.push_back(std::move(file));
    }
    return files;
}

bool chooses(const std::string& name, const CandidateFile& file) {
    if (endsWithSat(name))
        return platform::equalsIgnoringCase(name, file.fileName);
    return common::satelliteNameMatches(file.satelliteName, name);
}

}  // namespace

namespace {

enum class SlotOutcome { Placed, NoFile, AlreadyPlaced, NoneLoads };

// The first file of `files` that `name` chooses and that loads, into the next
// slot. A file that was rejected once is not said again for a later name.
SlotOutcome placeName(SatelliteTable& table, const std::string& name,
                      std::vector<CandidateFile>& files, const Diagnostics& warn,
                      const CandidateFile** holder) {
    bool matched = false;
    for (CandidateFile& file : files) {
        if (!chooses(name, file))
            continue;
        matched = true;
        if (file.slot != 0) {
            *holder = &file;
            return SlotOutcome::AlreadyPlaced;
        }
        if (file.rejected)
            continue;
        const int slot = table.slotCount + 1;
        if (file.result == DataSetResult::Loaded) {
            ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
            set = file.set;
            if (file.satelliteName.empty())
                set.name = standInName(slot);
            table.slotCount = slot;
            file.slot = slot;
            return SlotOutcome::Placed;
        }
        // A matching file that does not load leaves the name to the next match.
        file.rejected = true;
        say(warn,
            "Datei " + printable(file.fileName) + std::string(" übergangen: "_cp437) + file.reason);
    }
    return matched ? SlotOutcome::NoneLoads : SlotOutcome::NoFile;
}

}  // namespace

void loadChosenDataSets(SatelliteTable& table, const std::vector<std::string>& names,
                        const std::string& dir, const Diagnostics& warn) {
    table.slotCount = 0;
    std::vector<CandidateFile> files = candidateFiles(dir);
    std::size_t next = 0;
    for (; next < names.size() && table.slotCount < SatelliteTable::maxSlots; ++next) {
        const std::string& name = names[next];
        const CandidateFile* holder = nullptr;
        switch (placeName(table, name, files, warn, &holder)) {
            case SlotOutcome::Placed:
                break;
            case SlotOutcome::NoFile:
                say(warn, "SLOTS: keine Datei *.SAT zu " + common::quotedShort(name) + " gefunden");
                break;
            case SlotOutcome::AlreadyPlaced:
                say(warn, "SLOTS: " + common::quotedShort(name) + " ist schon Satellit " +
                              std::to_string(holder->slot) + " (" + printable(holder->fileName) +
                              ")");
                break;
            case SlotOutcome::NoneLoads:
                say(warn, "SLOTS: " + common::quotedShort(name) +
                              std::string(" bekommt keinen Slot: keine passende Datei läßt "
                                          "sich laden"_cp437));
                break;
        }
    }
    if (next < names.size()) {
        const std::size_t beyond = names.size() - next;
        std::string others = beyond > 1 ? " und " + std::to_string(beyond - 1) + " weitere" : "";
        say(warn, "SLOTS: " + common::quotedShort(names[next]) + others + tableFullText());
    }
}

namespace {

// SGP4 needs the drag term; a file written before bahnkonv wrote the BSTAR
// line still loads, and propagates without drag.
void warnOfMissingDragTerms(const SatelliteTable& table, const Station& station,
                            const Diagnostics& warn) {
    if (station.orbitModel != OrbitModel::Sgp4)
        return;
    for (int slot = 1; slot <= table.slotCount; ++slot) {
        const ElementSet& set = table.slots[static_cast<std::size_t>(slot)];
        if (!set.bstarPerEarthRadius && !set.fileName.empty())
            say(warn, "Datei " + printable(set.fileName) +
                          " hat keine BSTAR-Zeile: SGP4 rechnet ohne Luftwiderstand (B* = 0); "
                          "mit bahnkonv neu umwandeln.");
    }
}

}  // namespace

void loadTracking(const StationFile& file, Station& station, SatelliteTable& table,
                  const std::string& dir, const Diagnostics& warn) {
    sayNotes(file, {KeyUse::Position, KeyUse::Model}, warn);
    station = file.station;
    warnOfClockZone(station, warn);
    sayNotes(file, {KeyUse::Slots}, warn);
    const auto& chosen = file.slotNames;
    if (chosen && chosen->empty())
        say(warn,
            "SAT.DAT: SLOTS nennt keinen Satelliten; es gilt die Reihenfolge des "
            "Verzeichnisses.");
    if (chosen && !chosen->empty())
        loadChosenDataSets(table, *chosen, dir, warn);
    else
        loadDataSets(table, dir, warn);
    if (table.slotCount == 0)
        installDefaultSet(table);
    warnOfMissingDragTerms(table, station, warn);
}

void loadTracking(Station& station, SatelliteTable& table, const std::string& dir,
                  const Diagnostics& warn) {
    loadTracking(readStationFile(stationFilePath(dir)), station, table, dir, warn);
}

}  // namespace tracker
