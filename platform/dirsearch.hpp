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

// Delivers, in the order the directory lists them, the non-hidden entries
// whose name ends in ".SAT" in any letter case, each with its kind. Only the
// regular files (or links to them) are data set files; the others (a
// directory, a pipe, a device, a link into nothing) come too, so that a
// caller can say why it passes them over. Nothing is sorted; entries are
// examined only as they are asked for.
class SatFileSearch {
  public:
    explicit SatFileSearch(const std::string& dir = ".");
    ~SatFileSearch();
    SatFileSearch(const SatFileSearch&) = delete;
    SatFileSearch& operator=(const SatFileSearch&) = delete;

    // The next matching entry, or none.
    std::optional<SatFileEntry> next();

  private:
    std::string dir_;
    DIR* handle_ = nullptr;
};

}  // namespace platform
