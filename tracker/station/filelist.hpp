// Which satellite is in which data set file: a converted bulletin leaves
// thousands of files whose names ("SAUO-50).SAT") hardly tell, and a user who
// picks the nine for SLOTS needs the satellite names and how fresh each set is.
#pragma once

#include <string>
#include <vector>

#include "platform/console.hpp"

namespace tracker {

struct DataSetFileEntry {
    std::string fileName;       // as on disk, without the directory
    std::string satelliteName;  // line 1's value, at most 30 characters; may be empty
    std::string epochText;      // line 2's value as written (YYDDD.dddddddd); may be empty
    bool loads = false;         // whether the tracker would load the file
    std::string reason;         // why not, German, CP437 (as the tracker's warnings say)
};

// Every *.SAT file of `dir` (the tracker's search: regular, not hidden), sorted
// by satellite name without regard to ASCII letter case, then by file name.
std::vector<DataSetFileEntry> listDataSetFiles(const std::string& dir = ".");

// One line per entry: the file name in a column of 14, the satellite name in
// one of 32, the epoch; a file the tracker would not load ends its line with
// "(wird nicht geladen: REASON)".
void printDataSetFiles(const std::vector<DataSetFileEntry>& entries, platform::ConsoleOut& out);

}  // namespace tracker
