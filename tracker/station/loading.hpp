// The station and the satellite table, read once at start from SAT.DAT and
// the *.SAT data set files of a directory. Nothing here prints; a bad file
// shows as defaults, a missing slot or the built-in set, and, when the caller
// passes a Diagnostics sink, as one line there saying what was assumed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/textfile.hpp"
#include "tracker/model/diagnostics.hpp"
#include "tracker/model/types.hpp"
#include "tracker/station/stationfile.hpp"

namespace tracker {

// What lines 1 and 2 of a data set file say, whether or not the file loads.
struct DataSetHead {
    std::string satelliteName;  // line 1's value, at most 30 characters; may be empty
    std::string epochText;      // line 2's value as written (YYDDD.dddddddd); may be empty
};

// One data set file while it is being read.
struct DataSetFile {
    platform::TextReader reader;
    bool rejected = false;
    int lineNumber = 0;     // of the line read last
    std::string valueText;  // of the line read last
    std::string reason;     // why the file was rejected, German, CP437
    DataSetHead head;       // lines 1 and 2 as far as they were read
};

// The number on the next line of `file`; a missing line or a value that is no
// number marks the file rejected (and gives 0). Nothing is read once rejected.
long double readElementValue(DataSetFile& file);

// Longitude, latitude and time zone from the first three lines of SAT.DAT in
// `dir`, or the defaults (10.0, 53.5, -1); a two-line file gives time zone 0
// (tracker/station/stationfile.hpp). `warn` hears when the file is missing,
// unreadable or malformed, with the values then in force.
Station loadStation(const std::string& dir = ".", const Diagnostics& warn = {});

enum class DataSetResult { NotOpened, Rejected, Loaded };

// Reads the data set file at `path` into `set`, `slot` (1..9) naming the
// slot it is meant for (it picks the stand-in name for an empty name).
// `reason`, when given, receives why a file was not loaded. Reading stops
// after line 14 and after 64 KiB; `note`, when given, receives for a loaded
// file with more behind that what was left unread ("hat mehr als 14 Zeilen");
// `head`, when given, lines 1 and 2 as written, for a file that opened.
DataSetResult loadDataSetFile(const std::string& path, int slot, ElementSet& set,
                              std::string* reason = nullptr, std::string* note = nullptr,
                              DataSetHead* head = nullptr);

// Up to nine data set files of `dir`, in directory order; rejected files
// leave no gap. slotCount stays 0 when none loaded. `warn` hears of every file
// passed over (a *.SAT name that is no regular file among them), with the
// reason, of a loaded file read only in part, and of the files beyond the ninth.
void loadDataSets(SatelliteTable& table, const std::string& dir = ".",
                  const Diagnostics& warn = {});

// The built-in set in slot 1, slotCount 1.
void installDefaultSet(SatelliteTable& table);

// The data sets that `names` choose, in that order, into slots 1 to 9: a name
// ending in ".SAT" is a file name, anything else a satellite name
// (satelliteNameMatches, common/satname.hpp); the first file in directory
// order that matches and loads takes the next slot. A name that matches no
// file, or a file that already holds a slot, takes none and the next name
// moves up; names beyond the ninth loaded slot are not looked at. No other
// file is loaded. `warn` hears of every name that took no slot and of every
// matching file passed over, with the reason.
void loadChosenDataSets(SatelliteTable& table, const std::vector<std::string>& names,
                        const std::string& dir = ".", const Diagnostics& warn = {});

// What the tracker starts with, for every program that tracks: the station
// that `file` (SAT.DAT of `dir`, read once) gives and the data sets of `dir`
// (the ones its SLOTS line chooses, or else the first nine in directory
// order), the built-in set in slot 1 when none loaded. `warn` hears the
// file's notes on the station, the orbit model and SLOTS, and when the
// station's ZEITZONE does not fit the machine's clock (tracker/station/clockcheck.hpp).
void loadTracking(const StationFile& file, Station& station, SatelliteTable& table,
                  const std::string& dir = ".", const Diagnostics& warn = {});

// The same with SAT.DAT of `dir` read here.
void loadTracking(Station& station, SatelliteTable& table, const std::string& dir = ".",
                  const Diagnostics& warn = {});

}  // namespace tracker
