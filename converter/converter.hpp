// The element converter: two-line element sets of a saved bulletin to data
// set files in the current directory, keeping the AA and DA lines of the
// file each one replaces.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "converter/selection.hpp"
#include "platform/console.hpp"
#include "platform/names.hpp"
#include "platform/textfile.hpp"

namespace converter {

inline constexpr std::string_view version = "1.3";

// The three most recent source lines: name line, line 1, line 2.
struct LineWindow {
    std::array<std::string, 3> lines;
};

// Lines 1 to 14 of a data set file; an empty line is absent and not written.
struct OutputLines {
    std::array<std::string, 14> lines;
    std::string& line(int number) { return lines[static_cast<std::size_t>(number - 1)]; }
    void clear() {
        for (auto& l : lines) l.clear();
    }
};

// 1..14: the first label of the data set table that occurs in the line; 15 for none.
int labelIndex(std::string_view line);
std::string blanksToZeros(std::string_view text);
std::string removeBlanks(std::string_view text);
// `text` without the characters of `blanks` at both ends.
std::string_view trimmed(std::string_view text, std::string_view blanks = " ");
// Columns `from` to `to` (counted from 1, both included), as far as the line reaches.
std::string columns(std::string_view line, std::size_t from, std::size_t to);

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
    // By file name in lower case: what this run wrote there.
    std::unordered_map<std::string, WrittenFile> written;

    void warn(std::string_view line);
};

// Line 1 and line 2 of a set: both begin with their line number and a blank,
// and line 1 holds no text that merely begins with "A" where the catalogue
// number stands (an Alpha-5 number must be the same on line 2).
bool isElementSet(std::string_view line1, std::string_view line2);
// The modulo-10 checksum of columns 1 to 68: digits count their value, a
// minus sign 1, everything else 0.
int checksum(std::string_view line);

void convertFile(platform::TextReader& source, Converter& conv);
// Builds, shows and writes the set when the window holds one.
void convertElementSet(const LineWindow& window, Converter& conv);
// Takes over the first line and the AA and DA lines of an existing file.
void readOldDataSet(const std::string& fileName, Converter& conv);
// False when the file was not written.
bool writeDataSet(const std::string& fileName, Converter& conv);

// The source as a bulletin of two-line sets or, recognised by its content,
// as an OMM file in CSV, XML or JSON form; each set converted as its
// two-line twin would be.
void convertSource(platform::TextReader& source, Converter& conv);

void printHelp(platform::ConsoleOut& out);
// The whole program. Status 1 when the source was not found, held no
// element set, a data set file could not be written or the console failed.
int runBahnkonv(int argc, const char* const* argv, platform::ConsoleOut& out);

}  // namespace converter
