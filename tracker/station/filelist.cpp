/*
 * Reads each data set file of a directory once, gathers what it says into sorted entries and
 * prints these as console lines; a file that fails to load stays in the list with its reason.
 */
#include "tracker/station/filelist.hpp"

#include <algorithm>

#include "common/dataset.hpp"
#include "platform/dirsearch.hpp"
#include "platform/names.hpp"
#include "tracker/model/diagnostics.hpp"
#include "tracker/station/loading.hpp"

namespace tracker {

namespace {

std::string padded(std::string text, std::size_t width) {
    // The test also guards the unsigned subtraction: 15 characters for a width of 13 would wrap to
    // a huge count of blanks.
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::vector<DataSetFileEntry> listDataSetFiles(const std::string& dir) {
    std::vector<DataSetFileEntry> entries;
    platform::SatFileSearch search(dir);
    while (auto path = search.next()) {
        DataSetFileEntry entry;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
        entry.fileName = path->substr(path->rfind('/') + 1);
        // One reading gives the name, the epoch as written and whether it loads.
        ElementSet set;
        DataSetHead head;
        entry.loads =
            loadDataSetFile(*path, 1, set, &entry.reason, nullptr, &head) == DataSetResult::Loaded;
        entry.satelliteName = head.satelliteName;
        entry.epochText = head.epochText;
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const DataSetFileEntry& a, const DataSetFileEntry& b) {
                  const std::string an = platform::lowerAscii(a.satelliteName);
                  const std::string bn = platform::lowerAscii(b.satelliteName);
                  // Names that differ only in case count as equal here, and the file name settles
                  // their order, since std::sort keeps none among equals.
                  if (an != bn)
                      return an < bn;
                  return a.fileName < b.fileName;
              });
    return entries;
}

// Padding plus one blank makes the columns, 13 + 1 = 14 and 31 + 1 = 32.
void printDataSetFiles(const std::vector<DataSetFileEntry>& entries, platform::ConsoleOut& out) {
    for (const auto& e : entries) {
        // A blank after each column, also where a hand-made name is longer.
        std::string line = padded(printable(e.fileName), 13) + " " +
                           padded(printable(e.satelliteName), 31) + " " + printable(e.epochText);
        if (!e.loads)
            line += " (wird nicht geladen: " + e.reason + ")";
        out.line(line);
    }
}

}  // namespace tracker
