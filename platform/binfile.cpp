/*
 * Serves integer file handles on top of Linux descriptors. The creating and opening functions turn
 * a DOS-style name into a host name, get a descriptor and pass it to adopt, which enters it in a
 * table of open handles; reading, writing and seeking look the handle up there before touching the
 * descriptor. A second table holds a version number per file, keyed by device and inode and
 * renewed by adopt and fileWrite. Both tables are process-wide and unlocked, so calls must not
 * overlap between threads. The functions that rename, remove or compare work on names alone and
 * leave both tables as they are.
 */
#include "platform/binfile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <utility>

#include "platform/fdio.hpp"
#include "platform/names.hpp"
#include "platform/syscall.hpp"

namespace platform {

namespace {

using FileKey = std::pair<dev_t, ino_t>;

struct OpenFile {
    FileKey key;
};

// Handles of this process and the version of each file they lead to.
std::map<FileHandle, OpenFile>& openFiles() {
    static std::map<FileHandle, OpenFile> files;
    return files;
}
std::map<FileKey, std::uint64_t>& fileVersions() {
    static std::map<FileKey, std::uint64_t> versions;
    return versions;
}
// One counter serves all files, so a file closed and opened again gets a fresh number instead of
// an old one. It is raised before use: the first version is 1, and 0 stays free for no handle.
std::uint64_t nextVersion() {
    static std::uint64_t counter = 0;
    return ++counter;
}

void touch(const FileKey& key) {
    fileVersions()[key] = nextVersion();
}

// The name as Linux sees it: both separators become '/', and a drive
// prefix leaves nothing to look up.
std::optional<std::string> hostName(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        return std::nullopt;
    }
    std::string host = path;
    for (char& c : host) {
        if (c == '\\')
            c = '/';
    }
    return host;
}

std::optional<std::string> existingName(const std::string& path) {
    auto host = hostName(path);
    if (!host)
        return std::nullopt;
    return findExisting(*host);
}

// Handles are shifted by one because descriptor 0 is valid while handle 0 means none: handle 4 is
// descriptor 3.
int descriptor(FileHandle handle) {
    return handle > 0 ? handle - 1 : -1;
}

bool known(FileHandle handle) {
    return handle > 0 && openFiles().count(handle) != 0;
}

// Takes over an open descriptor if it is a regular file; 0 otherwise.
FileHandle adopt(int fd) {
    struct stat st;
    if (fd < 0)
        return noFileHandle;
    // The check is made on the open descriptor, not on the name, so it judges what was really
    // opened. A refused descriptor is closed here; callers have nothing to clean up.
    if (!descriptorStatus(fd, st) || !S_ISREG(st.st_mode)) {
        closeDescriptor(fd);
        return noFileHandle;
    }
    waitingAgain(fd);
    FileHandle handle = fd + 1;
    // Device and inode identify the file whatever name led to it, so two handles on one file share
    // a version.
    FileKey key{st.st_dev, st.st_ino};
    openFiles()[handle] = OpenFile{key};
    touch(key);
    return handle;
}

}  // namespace

FileHandle fileCreate(const std::string& path) {
    auto host = hostName(path);
    if (!host)
        return noFileHandle;
    auto target = resolveForWriting(*host);
    if (!target)
        return noFileHandle;
    // Must come before the open, since O_TRUNC empties an existing file at once.
    if (!replaceable(*target))
        return noFileHandle;
    // Non-blocking, so that a FIFO of that name cannot hold the program up.
    int fd = openDescriptor(*target, O_RDWR | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
    return adopt(fd);
}

FileHandle fileOpen(const std::string& path) {
    auto name = existingName(path);
    if (!name)
        return noFileHandle;
    struct stat st;
    // What is not a regular file is turned away before it is opened; adopt checks again, as the
    // name may lead elsewhere by then.
    if (!statusOf(*name, st) || !S_ISREG(st.st_mode) || ownerMayNotWrite(st))
        return noFileHandle;
    int fd = openDescriptor(*name, O_RDWR | O_NONBLOCK);
    return adopt(fd);
}

int fileClose(FileHandle handle) {
    if (!known(handle))
        return EBADF;
    // Copied before the entry is erased, because the key is still needed to look for other handles
    // on the same file.
    FileKey key = openFiles()[handle].key;
    openFiles().erase(handle);
    bool shared = false;
    for (const auto& [other, file] : openFiles()) {
        if (file.key == key)
            shared = true;
    }
    // The version stays while another handle leads to the file; dropping it would make fileVersion
    // give 0 for that handle.
    if (!shared)
        fileVersions().erase(key);
    // Closing comes last, so that no table work stands between a failed close and the reading of
    // errno.
    return closeDescriptor(descriptor(handle)) ? 0 : errno;
}

std::uint32_t fileRead(FileHandle handle, void* buffer, std::uint32_t n) {
    if (!known(handle))
        return 0;
    return static_cast<std::uint32_t>(readAll(descriptor(handle), buffer, n).count);
}

std::uint32_t fileWrite(FileHandle handle, const void* buffer, std::uint32_t n) {
    if (!known(handle))
        return 0;
    auto done = static_cast<std::uint32_t>(writeAll(descriptor(handle), buffer, n).count);
    // A write cut short has changed the file too; only one that moved no byte keeps the version.
    if (done > 0)
        touch(openFiles()[handle].key);
    return done;
}

std::uint32_t fileSeek(FileHandle handle, std::uint32_t offset, SeekOrigin origin) {
    if (!known(handle))
        return badFilePosition;
    off_t target;
    if (origin == SeekOrigin::start) {
        target = static_cast<off_t>(offset);
    } else {
        off_t now = ::lseek(descriptor(handle), 0, SEEK_CUR);
        if (now < 0)
            return badFilePosition;
        // The cast makes the offset signed: at position 100, offset 0xFFFFFFFF is -1 and leads to
        // 99.
        target = now + static_cast<off_t>(static_cast<std::int32_t>(offset));
    }
    // Tested before the descriptor moves, so a refused target leaves the position where it was.
    if (target < 0 || target >= static_cast<off_t>(badFilePosition))
        return badFilePosition;
    off_t at = ::lseek(descriptor(handle), target, SEEK_SET);
    if (at < 0)
        return badFilePosition;
    return static_cast<std::uint32_t>(at);
}

std::uint32_t fileTell(FileHandle handle) {
    if (!known(handle))
        return badFilePosition;
    off_t at = ::lseek(descriptor(handle), 0, SEEK_CUR);
    if (at < 0 || at >= static_cast<off_t>(badFilePosition))
        return badFilePosition;
    return static_cast<std::uint32_t>(at);
}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
    // Without this test a move onto itself would close the handle it is meant to keep.
    if (this != &other) {
        close();
        handle_ = other.release();
    }
    return *this;
}

int OwnedFile::close() {
    if (handle_ == noFileHandle)
        return 0;
    // The handle is given up before the close, so even after a failed close the destructor does
    // not try again.
    return fileClose(release());
}

FileHandle OwnedFile::release() {
    FileHandle handle = handle_;
    handle_ = noFileHandle;
    return handle;
}

std::optional<TemporaryBinaryFile> fileCreateTemporaryBeside(const std::string& path) {
    auto host = hostName(path);
    if (!host)
        return std::nullopt;
    auto target = resolveForWriting(*host);
    if (!target)
        return std::nullopt;
    // With the bits a file new from fileCreate gets, as the file it is to become.
    auto temporary = beginReplace(*target);
    if (!temporary)
        return std::nullopt;
    // On failure adopt has already closed the descriptor, which leaves only the name to remove.
    OwnedFile file(adopt(temporary->fd));
    if (!file) {
        removeName(temporary->path);
        return std::nullopt;
    }
    return TemporaryBinaryFile{std::move(file), temporary->path};
}

bool fileExists(const std::string& path) {
    return existingName(path).has_value();
}

bool fileErase(const std::string& path) {
    auto name = existingName(path);
    struct stat st;
    if (!name || !linkStatusOf(*name, st))
        return false;
    // The mode holds back regular files only; anything else of that name goes straight to removal.
    if (S_ISREG(st.st_mode) && ownerMayNotWrite(st))
        return false;  // as DOS refused it
    return removeName(*name);
}

bool fileDiscard(const std::string& path) {
    auto name = existingName(path);
    return name && removeName(*name);
}

bool fileRename(const std::string& from, const std::string& to) {
    auto source = existingName(from);
    auto hostTo = hostName(to);
    if (!source || !hostTo)
        return false;
    auto target = resolveForWriting(*hostTo);
    return target && moveName(*source, *target);
}

bool fileCopyMode(const std::string& from, const std::string& to) {
    auto source = existingName(from);
    auto target = existingName(to);
    struct stat st;
    if (!source || !target || !statusOf(*source, st))
        return false;
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644.
    return changeMode(*target, st.st_mode & 07777);
}

bool fileReplace(const std::string& from, const std::string& to) {
    auto source = existingName(from);
    auto hostTo = hostName(to);
    auto target = hostTo ? resolveForWriting(*hostTo) : std::nullopt;
    if (!source || !target)
        return false;
    // A link that leads nowhere names no file whose bits the new one could
    // take: it is left as it is.
    struct stat st;
    if (fileExists(to) && !statusOf(*target, st))
        return false;
    return finishReplace(*source, *target);
}

bool fileIsSame(const std::string& a, const std::string& b) {
    auto nameA = existingName(a);
    auto nameB = existingName(b);
    struct stat stA, stB;
    if (!nameA || !nameB || !statusOf(*nameA, stA) || !statusOf(*nameB, stB))
        return false;
    // Inode numbers are unique only within one device, so both must match; two hard links to a
    // file count as the same.
    return stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

std::uint64_t fileVersion(FileHandle handle) {
    if (!known(handle))
        return 0;
    // A known handle has an entry here, since adopt makes one and fileClose removes it with the
    // last handle, so the lookup inserts nothing.
    return fileVersions()[openFiles()[handle].key];
}

}  // namespace platform
