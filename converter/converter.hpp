// The element converter: two-line element sets of a saved bulletin to data
// set files in the current directory, keeping the AA and DA lines of the
// file each one replaces.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/console.hpp"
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

// Names of the files of the current directory, so that a data set file is
// found without regard to letter case without searching the directory for
// every set again.
class DirectoryIndex {
public:
    // Reads the entries of `dir` once.
    explicit DirectoryIndex(const std::string& dir = ".");
    // The existing entry for `name`: exact first, else the first entry in
    // directory order that equals it ignoring ASCII case; empty if none.
    std::string find(const std::string& name) const;
    void add(const std::string& name);

private:
    bool listed_ = false;  // without a listing, every name is looked up on disk
    std::unordered_set<std::string> names_;
    std::unordered_map<std::string, std::string> byLowerName_;
};

// 1..14: the first label of the data set table that occurs in the line; 15 for none.
int labelIndex(std::string_view line);
std::string blanksToZeros(std::string_view text);
std::string removeBlanks(std::string_view text);
// Columns `from` to `to` (counted from 1, both included), as far as the line reaches.
std::string columns(std::string_view line, std::size_t from, std::size_t to);

struct Converter {
    platform::ConsoleOut& out;
    DirectoryIndex index;
    OutputLines output;
};

void convertFile(platform::TextReader& source, Converter& conv);
// Builds, shows and writes the set when the window holds one.
void convertElementSet(const LineWindow& window, Converter& conv);
// Takes over the first line and the AA and DA lines of an existing file.
void readOldDataSet(const std::string& fileName, Converter& conv);
void writeDataSet(const std::string& fileName, Converter& conv);

void printHelp(platform::ConsoleOut& out);
// The whole program; its exit status is always 0.
int runBahnkonv(int argc, const char* const* argv, platform::ConsoleOut& out);

}  // namespace converter
