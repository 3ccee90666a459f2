#include "platform/syscall.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// Only the opens are repeated: POSIX lets a signal interrupt an open that
// waits (a FIFO, a device, a network file system), while stat, unlink,
// rename and chmod give no EINTR.
int openDescriptor(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

DIR* openDirectory(const std::string& path) {
    DIR* dir;
    do {
        dir = ::opendir(path.c_str());
    } while (dir == nullptr && errno == EINTR);
    return dir;
}

bool statusOf(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

bool linkStatusOf(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0;
}

bool descriptorStatus(int fd, struct stat& st) {
    return ::fstat(fd, &st) == 0;
}

bool removeName(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool moveName(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool changeMode(const std::string& path, mode_t mode) {
    return ::chmod(path.c_str(), mode) == 0;
}

bool waitingAgain(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool ownerMayNotWrite(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

}  // namespace platform
