// The "*.SAT" search of the current directory.
#pragma once

#include <dirent.h>

#include <optional>
#include <string>

#include "platform/textfile.hpp"

namespace platform {

// One name the search found, and what stands there.
struct SatFileEntry {
    std::string path;  // relative to the directory given
    FileKind kind = FileKind::Regular;
};

// The "*.SAT" names of a directory: the non-hidden entries whose name ends
// in ".SAT" in any letter case, in the order the directory lists them.
// Nothing is sorted; entries are examined only as they are asked for.
class SatFileSearch {
  public:
    explicit SatFileSearch(const std::string& dir = ".");
    ~SatFileSearch();
    SatFileSearch(const SatFileSearch&) = delete;
    SatFileSearch& operator=(const SatFileSearch&) = delete;

    // The next such name that is a regular file (or a link to one), the data
    // set files; a path relative to the directory given, or none.
    std::optional<std::string> next();
    // The next such name of any kind, with its kind: also a directory, a
    // pipe, a device or a link into nothing, so that a caller can say why it
    // passes them over. One search is walked with one of the two.
    std::optional<SatFileEntry> nextEntry();

  private:
    std::string dir_;
    DIR* handle_ = nullptr;
};

}  // namespace platform
