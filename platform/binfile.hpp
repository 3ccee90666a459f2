// Binary files as the resource tool knew them from DOS: small integer handles
// and results that carry no error codes.
//
// A handle of 0 is no handle. Reads and writes return the number of bytes
// moved (0 at the end of the file and on failure). A seek or tell that fails
// gives 0xFFFFFFFF; positions are unsigned 32-bit values.
//
// Names are found without regard to letter case; '\' and '/' both separate
// directories. A drive prefix ("C:") names nothing on Linux. A regular file
// whose owner has no write permission counts as read-only, as the DOS
// attribute did: it can be neither opened nor created anew, not even by root.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using FileHandle = int;
inline constexpr FileHandle noFileHandle = 0;
inline constexpr std::uint32_t badFilePosition = 0xFFFFFFFF;

enum class SeekOrigin { start = 0, current = 1 };

// Creates the file, or truncates an existing one to length 0.
FileHandle fileCreate(const std::string& path);
// Opens an existing regular file for reading and writing.
FileHandle fileOpen(const std::string& path);
// 0, or an error code.
int fileClose(FileHandle handle);
std::uint32_t fileRead(FileHandle handle, void* buffer, std::uint32_t n);
std::uint32_t fileWrite(FileHandle handle, const void* buffer, std::uint32_t n);
// From the current position the offset is a 32-bit two's complement value.
std::uint32_t fileSeek(FileHandle handle, std::uint32_t offset, SeekOrigin origin);
std::uint32_t fileTell(FileHandle handle);

bool fileExists(const std::string& path);
bool fileErase(const std::string& path);
// Renames `from` to `to` in one step; an existing file `to` is replaced.
bool fileRename(const std::string& from, const std::string& to);
// Gives `to` the permission bits of `from`; false when either is missing.
bool fileCopyMode(const std::string& from, const std::string& to);
// True when both names lead to one and the same existing file.
bool fileIsSame(const std::string& a, const std::string& b);

// Changes whenever the file behind the handle is created, opened or written
// through any handle of this process; never repeats, 0 for no handle. Lets a
// reader keep what it learnt about a file for as long as the file is unchanged.
std::uint64_t fileVersion(FileHandle handle);

}  // namespace platform
