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
#include <optional>
#include <string>

namespace platform {

using FileHandle = int;
inline constexpr FileHandle noFileHandle = 0;
inline constexpr std::uint32_t badFilePosition = 0xFFFFFFFF;

enum class SeekOrigin { start = 0, current = 1 };

// Creates the file `path`, or truncates an existing one to length 0, and
// opens it for reading and writing. Gives the handle, or 0 when the directory
// is missing or the name is a read-only file or no regular file.
FileHandle fileCreate(const std::string& path);
// Opens the existing regular file `path` for reading and writing. Gives the
// handle, or 0 when it is missing, read-only or no regular file.
FileHandle fileOpen(const std::string& path);
// Closes the handle. Gives 0, or the error code of the close (for a file
// written through it, a write the system had deferred and could not do);
// the handle is gone either way.
int fileClose(FileHandle handle);
// Reads up to `n` bytes into `buffer` from the current position. Gives the
// number of bytes read: fewer than `n` at the end of the file or on a read
// error, 0 for no handle.
std::uint32_t fileRead(FileHandle handle, void* buffer, std::uint32_t n);
// Writes the `n` bytes of `buffer` at the current position. Gives the number
// written: fewer than `n` when a write failed, 0 for no handle.
std::uint32_t fileWrite(FileHandle handle, const void* buffer, std::uint32_t n);
// Moves the position to `offset` from the start, or by `offset` taken as a
// 32-bit two's complement value from the current position. Gives the new
// position, or 0xFFFFFFFF when it would lie before the start or at or beyond
// 0xFFFFFFFF, or the seek failed.
std::uint32_t fileSeek(FileHandle handle, std::uint32_t offset, SeekOrigin origin);
// The current position, or 0xFFFFFFFF.
std::uint32_t fileTell(FileHandle handle);

// Owns one handle and closes it when it goes out of scope. The close at the
// end of the scope drops its result: it suits a file only read, or one given
// up after an error that was already reported. A file whose writes must all
// have reached the disk is closed with close(), which reports the error.
class OwnedFile {
  public:
    OwnedFile() = default;
    explicit OwnedFile(FileHandle handle) : handle_(handle) {}
    OwnedFile(OwnedFile&& other) noexcept : handle_(other.release()) {}
    OwnedFile& operator=(OwnedFile&& other) noexcept;
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;
    ~OwnedFile() { close(); }

    // The handle, 0 when it owns none.
    FileHandle get() const { return handle_; }
    explicit operator bool() const { return handle_ != noFileHandle; }
    // Closes the handle now. Gives fileClose's result, or 0 when it owns no
    // handle (any more): an error is reported by the one close that met it.
    int close();
    // Gives the handle up to the caller, who closes it; owns none afterwards.
    FileHandle release();

  private:
    FileHandle handle_ = noFileHandle;
};

// A new, empty file beside the file `path` (in the directory where
// fileCreate(path) would create it), open for reading and writing, and its
// name. It is made for a content that is to take the place of `path` by
// fileReplace once whole, and gets the permission bits a file new from
// fileCreate gets. Nothing when the directory is missing or takes no new file
// there (no write permission, no room for a longer name).
struct TemporaryBinaryFile {
    OwnedFile file;
    std::string path;
};
std::optional<TemporaryBinaryFile> fileCreateTemporaryBeside(const std::string& path);

// True when a file or directory of that name exists.
bool fileExists(const std::string& path);
// Removes the file `path`; false when it is missing, read-only or cannot be
// removed.
bool fileErase(const std::string& path);
// Removes a file this process has made itself (a temporary one), whatever
// its permission bits: a umask may have left it read-only. False when it is
// missing or cannot be removed.
bool fileDiscard(const std::string& path);
// Renames `from` to `to` in one step; an existing file `to` is replaced.
// False when `from` is missing or the rename failed; nothing changed then.
bool fileRename(const std::string& from, const std::string& to);
// Gives `to` the permission bits of `from`; false when either is missing.
bool fileCopyMode(const std::string& from, const std::string& to);
// Puts the file `from` in the place of `to` in one step, with the permission
// bits of `to` when there is such a file. True when it is there; on false
// `to` is as it was and `from` is left where it was. It does not ask whether
// `to` may be replaced: a caller that must refuse a read-only `to` checks
// first (fileOpen and fileCreate refuse one).
bool fileReplace(const std::string& from, const std::string& to);
// True when both names lead to one and the same existing file.
bool fileIsSame(const std::string& a, const std::string& b);

// Changes whenever the file behind the handle is created, opened or written
// through any handle of this process; never repeats, 0 for no handle. Lets a
// reader keep what it learnt about a file for as long as the file is unchanged.
std::uint64_t fileVersion(FileHandle handle);

}  // namespace platform
