// Reading and writing file descriptors. Each system call is wrapped here
// once, with the repeat after a signal (EINTR) and the loop over short
// counts, so that no other file writes those loops again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// What a read or write moved: `count` bytes, and whether it stopped on an
// error (`failed`) rather than at the end of the input or the whole request.
struct IoResult {
    std::size_t count = 0;
    bool failed = false;
};

// One read of at most `n` bytes: what the descriptor has now, repeated only
// when a signal interrupted it. A count of 0 without `failed` is the end of
// the input.
IoResult readSome(int fd, void* buffer, std::size_t n);

// Reads until `n` bytes are in, the input ends or a read fails.
IoResult readAll(int fd, void* buffer, std::size_t n);

// Writes all `n` bytes, or stops at the first failed write (a write that
// moves nothing counts as failed). `count` says how many went out.
IoResult writeAll(int fd, const void* buffer, std::size_t n);

// Opens `path`, exactly as given, for reading: a regular file, a pipe, a
// FIFO, a device such as /dev/stdin. A FIFO that no writer has opened does
// not hold the program up in the open: it reads as empty. -1 when it does not
// open, with errno saying why; a directory does not open (EISDIR).
int openForReading(const std::string& path);
// Closes `fd`, the one close there is. False when the close reported an
// error: for a file written, a deferred write the system could not do. Never
// repeated after EINTR: on Linux the descriptor is gone by then, and a
// second close could hit a file another thread has opened meanwhile.
bool closeDescriptor(int fd);

// What a wait for input found.
enum class Readiness {
    Readable,  // a read returns data now
    TimedOut,  // nothing came within the time
    Gone,      // hung up, in error or not open: a read gives the end or the error at once
};

// Waits until `fd` has input, at most `timeoutMs` milliseconds (0: only a
// look; negative: no limit). A signal does not shorten the wait: the rest
// of the time is waited after it.
Readiness waitReadable(int fd, int timeoutMs);

// Why a system call failed, in German (CP437) for a diagnostic line: the
// reason `errorNumber` (an errno value, not 0) stands for.
std::string failureReason(int errorNumber);

// What tells one state of a file from another without reading it: which
// file it is (device and inode), its size and the time of its last change,
// to the nanosecond.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long sizeBytes = 0;
    long long changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file `path` names (a link is followed); nothing when it is missing.
std::optional<FileStamp> fileStamp(const std::string& path);

// A file just created for this process alone, empty, with mode 0600.
struct TemporaryFile {
    int fd = -1;
    std::string path;
};

// The permission bits a plain new file gets: 0666 less the user's umask.
unsigned newFileMode();

// Creates a temporary file in the directory of `target` (the directory part
// of the path as given; "." when there is none), named ".NAME.XXXXXX" after
// the target's last component, so that a rename can later put it in the
// target's place. Nothing when the directory takes no new file there (no
// write right, the name too long).
//
// Until the file is renamed or removed, SIGINT, SIGTERM and SIGHUP remove it
// before they end the program (as they would have: the handler then lets the
// signal take its default course), so that an interrupted replace leaves no
// hidden file behind. A signal the program ignores or handles itself is left
// as it is.
std::optional<TemporaryFile> createTemporaryBeside(const std::string& target);

// The one replace of a file by a new content, in three steps: beginReplace
// makes the temporary file beside the target, the caller writes and closes
// it, and finishReplace puts it in the target's place in one rename (or the
// caller removes it). `target` is the name on disk as resolveForWriting
// gives it: a symbolic link is already followed, so that the link stays and
// leads to the new content.

// True when the replace may go ahead: nothing stands at `target`, or a
// regular file whose owner may write it. A file whose owner write bit is off
// counts as read-only, as the DOS attribute did: renaming over it would
// succeed (and root could write it anyway), yet it is never replaced.
bool replaceable(const std::string& target);
// A temporary file from createTemporaryBeside(target), with the permission
// bits a plain new file gets (newFileMode) in place of its own 0600. Nothing
// when the directory takes no new file there.
std::optional<TemporaryFile> beginReplace(const std::string& target);
// Renames the closed temporary file `temporary` over `target`, after giving
// it the permission bits of the file there, when there is one. True when it
// is in place; on false `target` is as it was, `temporary` is still there
// for the caller to remove, and errno says why.
bool finishReplace(const std::string& temporary, const std::string& target);

// For a temporary file made some other way (under a name the program's
// format fixes): SIGINT, SIGTERM and SIGHUP remove it as they remove one
// from createTemporaryBeside.
void rememberTemporary(const std::string& path);
// Tells the signal handlers that the temporary file `path` is no longer to
// be removed (renamed into place, removed, or kept on purpose). Optional for
// a file that is gone: a name no longer there is forgotten anyway when the
// next temporary file is remembered.
void forgetTemporary(const std::string& path);

}  // namespace platform
