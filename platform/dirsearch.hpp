// The "*.SAT" search of the current directory.
#pragma once

#include <dirent.h>

#include <optional>
#include <string>

namespace platform {

// Delivers, in the order the directory lists them, the names of regular,
// non-hidden files whose name ends in ".SAT" in any letter case. Nothing is
// sorted; entries are examined only as they are asked for.
class SatFileSearch {
  public:
    explicit SatFileSearch(const std::string& dir = ".");
    ~SatFileSearch();
    SatFileSearch(const SatFileSearch&) = delete;
    SatFileSearch& operator=(const SatFileSearch&) = delete;

    // The next matching name (a path relative to the directory given), or none.
    std::optional<std::string> next();

  private:
    std::string dir_;
    DIR* handle_ = nullptr;
};

}  // namespace platform
