// The resource tool's path rules: names formed the DOS way.
#pragma once

#include <string>

namespace resource {

// Normalizes `path` in place, DOS-style: leading blanks dropped; a drive
// (letter and ':'), a directory (up to the last '\' or '/'; "." and ".."
// count as directories), a base name cut to 8 characters and an extension
// (the last '.' of the last component and at most 3 characters, ".RES" when
// there is none) joined again, a directory ending in neither separator
// getting a '\'; then a to z in upper case. So "fonts" gives "FONTS.RES" and
// an empty path ".RES".
void normalizeResourcePath(std::string& path);

// The temporary name of the delete command: `resourcePath` up to its first
// dot (of the whole path, not of its last component), then ".$$$".
std::string makeTempName(const std::string& resourcePath);

}  // namespace resource
