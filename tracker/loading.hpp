// The station and the satellite table, read once at start from SAT.DAT and
// the *.SAT data set files of a directory. Nothing here prints: a bad file
// only shows as defaults, a missing slot or the built-in set.
#pragma once

#include <string>

#include "platform/textfile.hpp"
#include "tracker/types.hpp"

namespace tracker {

// One data set file while it is being read.
struct DataSetFile {
    platform::TextReader reader;
    bool rejected = false;
};

// The number on the next line of `file`; a missing line or a value that is no
// number marks the file rejected (and gives 0). Nothing is read once rejected.
long double readElementValue(DataSetFile& file);

// Longitude, latitude and time zone from the first three lines of SAT.DAT in
// `dir`, or the defaults (10.0, 53.5, -1); a two-line file gives time zone 0.
Station loadStation(const std::string& dir = ".");

enum class DataSetResult { NotOpened, Rejected, Loaded };

// Reads the data set file at `path` into `set`, `slot` (1..9) naming the
// slot it is meant for (it picks the stand-in name for an empty name).
DataSetResult loadDataSetFile(const std::string& path, int slot, ElementSet& set);

// Up to nine data set files of `dir`, in directory order; rejected files
// leave no gap. slotCount stays 0 when none loaded.
void loadDataSets(SatelliteTable& table, const std::string& dir = ".");

// The built-in set in slot 1, slotCount 1.
void installDefaultSet(SatelliteTable& table);

}  // namespace tracker
