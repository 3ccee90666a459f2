// The one door to each system call that platform's files make on names and
// descriptors (reads, writes and the close are fdio.hpp's). Each call is made here
// once: an open always with O_CLOEXEC, so that no program started later
// inherits a file, and repeated when a signal interrupted it; errno is left
// as the call set it, for the caller to report.
//
// For platform's own sources only: it hands out POSIX types, which no
// header outside platform/ may carry.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace platform {

// open(2) with O_CLOEXEC added to `flags`; `mode` counts only where `flags`
// creates a file. The descriptor, or -1 with errno.
int openDescriptor(const std::string& path, int flags, mode_t mode = 0);
// opendir(3), repeated like the open in it; nullptr with errno.
DIR* openDirectory(const std::string& path);

// stat(2), lstat(2) and fstat(2): true when `st` holds the status. stat
// follows links, lstat describes the link itself.
bool statusOf(const std::string& path, struct stat& st);
bool linkStatusOf(const std::string& path, struct stat& st);
bool descriptorStatus(int fd, struct stat& st);

// unlink(2), rename(2) and chmod(2): true when done; on false nothing
// changed.
bool removeName(const std::string& path);
bool moveName(const std::string& from, const std::string& to);
bool changeMode(const std::string& path, mode_t mode);

// Clears O_NONBLOCK on `fd`, set for an open that is not to wait for a
// FIFO's other end: reads and writes wait as usual from then on.
bool waitingAgain(int fd);

// True when the owner's write bit is off: the file counts as read-only, as
// the DOS attribute did, and is neither written nor replaced.
bool ownerMayNotWrite(const struct stat& st);

}  // namespace platform
