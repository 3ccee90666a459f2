// The element converter: two-line element sets of a saved bulletin to data
// set files in the current directory, keeping the AA and DA lines of the
// file each one replaces.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "converter/selection.hpp"
#include "converter/source.hpp"
#include "converter/twoline.hpp"
#include "platform/console.hpp"
#include "platform/names.hpp"
#include "platform/textfile.hpp"

namespace converter {

inline constexpr std::string_view version = "1.3";

// Lines 1 to 14 of a data set file, and the BSTAR line written between lines
// 10 and 11; an empty line is absent and not written.
struct OutputLines {
    std::array<std::string, 14> lines;
    std::string bstar;
    std::string& line(int number) { return lines[static_cast<std::size_t>(number - 1)]; }
    void clear() {
        for (auto& l : lines) l.clear();
        bstar.clear();
    }
};

// 1..14: the first label of the data set table that occurs in the line; 15 for none.
int labelIndex(std::string_view line);

// What the run wrote: the identity (catalogue number, or the name where the
// set has none) and the name line of the set behind each file name.
struct WrittenFile {
    std::string identity;
    std::string name;
    std::string catalogue;  // blanks removed; may be empty
};

struct Converter {
    explicit Converter(platform::ConsoleOut& console, platform::ConsoleOut* warnings = nullptr,
                       platform::DirectoryIndex directory = platform::DirectoryIndex("."))
        : out(console), err(warnings), index(std::move(directory)) {}

    platform::ConsoleOut& out;
    platform::ConsoleOut* err;  // warnings; none when null
    platform::DirectoryIndex index;
    OutputLines output;
    std::string sourceName;      // as the user named it, for the warnings
    std::size_t lineNumber = 0;  // of the newest line in the window
    std::size_t setsFound = 0;   // element sets in the source, chosen or not
    SetSelection selection;      // the sets to convert; none named: all
    bool writeFailed = false;    // a data set file that was not written
    std::size_t filesNotWritten = 0;
    // The reasons a file was not written that have been told already: each
    // kind once, so that a full disk does not give a line per set.
    std::unordered_set<std::string> reasonsTold;
    // By file name in lower case: what this run wrote there.
    std::unordered_map<std::string, WrittenFile> written;

    void warn(std::string_view line);
};

void convertFile(SourceReader& source, Converter& conv);
// Builds, shows and writes the set when the window holds one.
void convertElementSet(const LineWindow& window, Converter& conv);
// Takes over the first line and the AA and DA lines of an existing file
// (a BSTAR line there is passed over: the new set brings its own).
void readOldDataSet(const std::string& fileName, Converter& conv);
// False when the file was not written.
bool writeDataSet(const std::string& fileName, Converter& conv);

// The source as a bulletin of two-line sets or, recognised by its content,
// as an OMM file in CSV, XML or JSON form; each set converted as its
// two-line twin would be.
void convertSource(SourceReader& source, Converter& conv);

void printHelp(platform::ConsoleOut& out);
// The whole program. Status 1 when the source was not found, held no
// element set, a data set file could not be written or the console failed.
int runBahnkonv(int argc, const char* const* argv, platform::ConsoleOut& out);

}  // namespace converter
