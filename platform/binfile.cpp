#include "platform/binfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <utility>

#include "platform/fdio.hpp"
#include "platform/names.hpp"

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

bool readOnly(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return noFileHandle;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FileHandle handle = fd + 1;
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
    struct stat st;
    if (::stat(target->c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || readOnly(st))) {
        return noFileHandle;
    }
    // Non-blocking, so that a FIFO of that name cannot hold the program up.
    int fd = ::open(target->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    return adopt(fd);
}

FileHandle fileOpen(const std::string& path) {
    auto name = existingName(path);
    if (!name)
        return noFileHandle;
    struct stat st;
    if (::stat(name->c_str(), &st) != 0 || !S_ISREG(st.st_mode) || readOnly(st)) {
        return noFileHandle;
    }
    int fd = ::open(name->c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    return adopt(fd);
}

int fileClose(FileHandle handle) {
    if (!known(handle))
        return EBADF;
    FileKey key = openFiles()[handle].key;
    openFiles().erase(handle);
    bool shared = false;
    for (const auto& [other, file] : openFiles()) {
        if (file.key == key)
            shared = true;
    }
    if (!shared)
        fileVersions().erase(key);
    return ::close(descriptor(handle)) == 0 ? 0 : errno;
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
        target = now + static_cast<off_t>(static_cast<std::int32_t>(offset));
    }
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
    if (this != &other) {
        close();
        handle_ = other.release();
    }
    return *this;
}

int OwnedFile::close() {
    if (handle_ == noFileHandle)
        return 0;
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
    auto temporary = createTemporaryBeside(*target);
    if (!temporary)
        return std::nullopt;
    // Made for this process alone (0600); as the file it is to become, it
    // gets what the user's umask leaves of 0666, as fileCreate gives.
    ::fchmod(temporary->fd, newFileMode());
    OwnedFile file(adopt(temporary->fd));
    if (!file) {
        ::unlink(temporary->path.c_str());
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
    if (!name || ::lstat(name->c_str(), &st) != 0)
        return false;
    if (S_ISREG(st.st_mode) && readOnly(st))
        return false;  // as DOS refused it
    return ::unlink(name->c_str()) == 0;
}

bool fileDiscard(const std::string& path) {
    auto name = existingName(path);
    return name && ::unlink(name->c_str()) == 0;
}

bool fileRename(const std::string& from, const std::string& to) {
    auto source = existingName(from);
    auto hostTo = hostName(to);
    if (!source || !hostTo)
        return false;
    auto target = resolveForWriting(*hostTo);
    return target && ::rename(source->c_str(), target->c_str()) == 0;
}

bool fileCopyMode(const std::string& from, const std::string& to) {
    auto source = existingName(from);
    auto target = existingName(to);
    struct stat st;
    if (!source || !target || ::stat(source->c_str(), &st) != 0)
        return false;
    return ::chmod(target->c_str(), st.st_mode & 07777) == 0;
}

bool fileReplace(const std::string& from, const std::string& to) {
    return (!fileExists(to) || fileCopyMode(to, from)) && fileRename(from, to);
}

bool fileIsSame(const std::string& a, const std::string& b) {
    auto nameA = existingName(a);
    auto nameB = existingName(b);
    struct stat stA, stB;
    if (!nameA || !nameB || ::stat(nameA->c_str(), &stA) != 0 ||
        ::stat(nameB->c_str(), &stB) != 0) {
        return false;
    }
    return stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

std::uint64_t fileVersion(FileHandle handle) {
    if (!known(handle))
        return 0;
    return fileVersions()[openFiles()[handle].key];
}

}  // namespace platform
