// File names as DOS saw them: matched without regard to ASCII letter case.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The path of an existing file or directory that matches `path` component by
// component: an exact match first, otherwise the first directory entry whose
// name equals the component without regard to ASCII case.
std::optional<std::string> findExisting(const std::string& path);

// Where a file named `path` is to be created or replaced: its directory found
// as by findExisting, its last component matched the same way when such a
// file exists, and kept as given otherwise. Empty when the directory is missing.
std::optional<std::string> resolveForWriting(const std::string& path);

// Equal without regard to ASCII letter case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
