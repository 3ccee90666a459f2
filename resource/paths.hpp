// The resource tool's path rules: names formed the DOS way.
#pragma once

#include <string>

namespace resource {

// Normalizes `path` in place, DOS-style: leading blanks dropped; a drive
// (letter and ':'), a directory (up to the last '\' or '/'; "." and ".."
// count as directories) and the name, whole, with ".RES" behind it when it
// holds no '.', joined again, a directory ending in neither separator getting
// a '\'; then a to z in upper case. So "fonts" gives "FONTS.RES",
// "satellite_fonts" "SATELLITE_FONTS.RES" and an empty path ".RES". The
// upper-case name still finds a file of that name in any case on disk.
void normalizeResourcePath(std::string& path);

// True when `arg`, an argument that begins with '/', is an absolute path
// rather than a switch: it has a separator ('/' or '\\') after its first
// character, and all before its last separator names an existing directory
// (letter case ignored). "/home/me/fonts" is a path, "/Fsub/x" a switch.
bool namesAbsolutePath(const std::string& arg);

// The temporary name of the delete command: `resourcePath` up to its first
// dot (of the whole path, not of its last component), then ".$$$".
std::string makeTempName(const std::string& resourcePath);

}  // namespace resource
