#include "platform/fdio.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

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

Readiness waitReadable(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int wait = timeoutMs;
    for (;;) {
        pollfd in{fd, POLLIN, 0};
        int ready = ::poll(&in, 1, wait);
        if (ready > 0) {
            if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                return Readiness::Gone;
            return Readiness::Readable;
        }
        if (ready == 0)
            return Readiness::TimedOut;
        if (errno != EINTR)
            return Readiness::Gone;
        if (timeoutMs >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return Readiness::TimedOut;
            wait = static_cast<int>(left.count());
        }
    }
}

unsigned newFileMode() {
    mode_t mask = ::umask(0);  // read by setting it; put back at once
    ::umask(mask);
    return 0666 & ~mask;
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
