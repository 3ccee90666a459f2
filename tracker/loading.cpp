/*
 * Turns text files into the station position and the table of satellite slots. loadDataSets walks
 * the directory search and hands each path to loadDataSetFile with an empty element set, which is
 * copied into the table only once the whole file has passed. A data set's values are known by line
 * position, so the order of the reads is the file format. The rejected flag in DataSetFile carries
 * a failure from any read or range check to the tests that end the load. loadStation works apart
 * from this and gives either a complete station or the untouched defaults.
 */
#include "tracker/loading.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/dataset.hpp"
#include "platform/dirsearch.hpp"
#include "tracker/attitude.hpp"

namespace tracker {

namespace {

constexpr std::size_t maxNameLength = 30;

std::string inDir(const std::string& dir, const std::string& name) {
    return dir == "." ? name : dir + "/" + name;
}

// A value that passes parseNumber, or none.
std::optional<long double> numberOnLine(const std::string& line) {
    auto parsed = common::parseNumber(common::extractValueText(line));
    if (!parsed.ok())
        return std::nullopt;
    return parsed.value;
}

bool outside(long double x, long double low, long double high) {
    return x < low || x > high;
}

}  // namespace

long double readElementValue(DataSetFile& file) {
    // Once the flag is set no further line is consumed and the value is 0, so a caller may read
    // several values in a row and test the flag once afterwards.
    if (file.rejected)
        return 0;
    auto line = file.reader.readLine();
    if (!line) {
        file.rejected = true;
        return 0;
    }
    auto value = numberOnLine(*line);
    if (!value) {
        file.rejected = true;
        return 0;
    }
    return *value;
}

Station loadStation(const std::string& dir) {
    const Station defaults;
    platform::TextReader reader;
    if (!reader.open(inDir(dir, "SAT.DAT")))
        return defaults;

    auto first = reader.readLine();
    if (!first)
        return defaults;
    auto longitude = numberOnLine(*first);
    // A file that ends after the longitude gives the defaults, not a station with half its
    // position replaced.
    if (!longitude || reader.atEnd())
        return defaults;

    auto second = reader.readLine();
    auto latitude = second ? numberOnLine(*second) : std::nullopt;
    if (!latitude)
        return defaults;

    Station station;
    station.longitudeDeg = *longitude;
    station.latitudeDeg = *latitude;
    auto third = reader.readLine();
    // A missing third line is accepted, but one that is present and holds no whole number discards
    // the good coordinates as well.
    if (!third) {
        station.timeZoneHours = 0;
        return station;
    }
    // Beyond the range of an int a time zone is no whole number we can hold.
    auto zone =
        common::parseWholeNumber(common::extractValueText(*third), std::numeric_limits<int>::min(),
                                 std::numeric_limits<int>::max());
    if (!zone.ok())
        return defaults;
    station.timeZoneHours = static_cast<int>(zone.value);
    return station;
}

DataSetResult loadDataSetFile(const std::string& path, int slot, ElementSet& set) {
    DataSetFile file;
    if (!file.reader.open(path))
        return DataSetResult::NotOpened;
    constexpr auto rejected = DataSetResult::Rejected;
    // Clears whatever the caller's set held. After a rejection it may be partly filled, so it
    // counts only when the result is Loaded.
    set = ElementSet{};

    auto nameLine = file.reader.readLine();
    if (!nameLine)
        return rejected;  // an empty file
    set.name = common::extractValueText(*nameLine).substr(0, maxNameLength);
    if (set.name.empty()) {
        // Slot 1 gives character 65, so the name becomes "A?"; slot 9 gives "I?".
        set.name = std::string(1, static_cast<char>(64 + slot)) + "?";
    }

    // Lines 2 to 9, each checked as soon as it is read.
    set.epoch = readElementValue(file);
    if (set.epoch < 0 || set.epoch >= 100000)
        file.rejected = true;
    set.inclinationDeg = readElementValue(file);
    if (outside(set.inclinationDeg, 0, 180))
        file.rejected = true;
    set.raanDeg = readElementValue(file);
    if (outside(set.raanDeg, 0, 360))
        file.rejected = true;
    set.eccentricity = readElementValue(file);
    // An eccentricity of 1 or more is no closed orbit.
    if (set.eccentricity < 0 || set.eccentricity >= 1)
        file.rejected = true;
    set.argPerigeeDeg = readElementValue(file);
    if (outside(set.argPerigeeDeg, 0, 360))
        file.rejected = true;
    set.meanAnomalyDeg = readElementValue(file);
    if (outside(set.meanAnomalyDeg, 0, 360))
        file.rejected = true;
    set.meanMotion = readElementValue(file);
    // Zero must be kept out because perigeeDayNumber divides by the mean motion.
    if (set.meanMotion <= 0 || set.meanMotion > 50)
        file.rejected = true;
    set.decayRate = readElementValue(file);
    // A large decay rate is replaced by 0 and does not reject the file; exactly 1.0 is kept.
    if (set.decayRate > 1.0L)
        set.decayRate = 0;

    // The orbit number is required: a file that ends after its ninth line is rejected here.
    if (file.rejected || file.reader.atEnd())
        return rejected;
    // The fraction is cut off before the range test, so 2061.7 is stored as 2061.
    long double rev = std::trunc(readElementValue(file));
    // An orbit number beyond 32 bits cannot be held: the file is rejected.
    if (file.rejected || rev < 0 || rev > std::numeric_limits<std::int32_t>::max()) {
        return rejected;
    }
    set.epochRev = static_cast<std::int32_t>(rev);

    long double alon = 0;
    long double alat = 0;
    set.attitudeAa = 0;
    set.attitudeDa = 0;
    // The lines after the orbit number are optional and may come in any order; a repeated key
    // keeps its last value. A line with an unknown key is ignored, but its value must still be a
    // number.
    while (auto line = file.reader.readLine()) {
        auto value = numberOnLine(*line);
        if (!value)
            return rejected;  // an empty line or a comment
        std::string_view head = std::string_view(*line).substr(0, 3);
        if (head == "ALO") {
            alon = *value;
        } else if (head == "ALA") {
            alat = *value;
        } else if (head == "AA:") {
            set.attitudeAa = *value;
        } else if (head == "DA:") {
            set.attitudeDa = *value;
        }
    }

    // The declination bound is 180, not 90, as the files have always been read.
    if (outside(alat, -90, 180) || outside(alon, -180, 360)) {
        // The two angles stand or fall together: an ALAT of 200 also drops a good ALON. Zero for
        // both means that none is given.
        alon = 0;
        alat = 0;
    }
    // Clearing this pair lets the test below fall back on ALON and ALAT.
    if (outside(set.attitudeDa, -90, 180) || outside(set.attitudeAa, -180, 360)) {
        set.attitudeAa = 0;
        set.attitudeDa = 0;
    }
    // AA and DA from the file take precedence; they are derived only when both are zero and the
    // orbit-frame pair is not.
    if (set.attitudeAa == 0 && set.attitudeDa == 0 && (alon != 0 || alat != 0)) {
        deriveAttitude(alon, alat, set);
    }
    return DataSetResult::Loaded;
}

void loadDataSets(SatelliteTable& table, const std::string& dir) {
    table.slotCount = 0;
    platform::SatFileSearch search(dir);
    while (table.slotCount < SatelliteTable::maxSlots) {
        auto path = search.next();
        if (!path)
            break;
        // Slots count from 1. If the second of three files is rejected, the third is read for slot
        // 2 and lands there.
        int slot = table.slotCount + 1;
        ElementSet set;
        // A file that cannot be opened takes no slot; a rejected one gives its slot back.
        if (loadDataSetFile(*path, slot, set) == DataSetResult::Loaded) {
            table.slots[static_cast<std::size_t>(slot)] = set;
            table.slotCount = slot;
        }
    }
}

// Overwrites slot 1 field by field. The epoch stands for day 53.11379 of 1991, and AA and DA are
// given directly, so nothing has to be derived.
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
    set.attitudeAa = 157.869L;
    set.attitudeDa = 52.896L;
    table.slotCount = 1;
}

}  // namespace tracker
