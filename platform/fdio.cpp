#include "platform/fdio.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

IoResult readSome(int fd, void* buffer, std::size_t n) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, n);
        if (got >= 0)
            return {static_cast<std::size_t>(got), false};
        if (errno != EINTR)
            return {0, true};
    }
}

IoResult readAll(int fd, void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    IoResult total;
    while (total.count < n) {
        IoResult part = readSome(fd, out + total.count, n - total.count);
        total.count += part.count;
        if (part.failed) {
            total.failed = true;
            break;
        }
        if (part.count == 0)
            break;
    }
    return total;
}

IoResult writeAll(int fd, const void* buffer, std::size_t n) {
    const auto* in = static_cast<const char*>(buffer);
    IoResult total;
    while (total.count < n) {
        ssize_t put = ::write(fd, in + total.count, n - total.count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            total.failed = true;
            break;
        }
        total.count += static_cast<std::size_t>(put);
    }
    return total;
}

std::optional<TemporaryFile> createTemporaryBeside(const std::string& target) {
    auto slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    TemporaryFile file;
    file.path = dir + "." + name + ".XXXXXX";
    file.fd = ::mkostemp(file.path.data(), O_CLOEXEC);
    if (file.fd < 0)
        return std::nullopt;
    return file;
}

}  // namespace platform
