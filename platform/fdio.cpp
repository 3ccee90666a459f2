#include "platform/fdio.hpp"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>

#include "platform/cp437.hpp"
#include "platform/syscall.hpp"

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

int openForReading(const std::string& path) {
    int fd = openDescriptor(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st;
    int why = 0;
    if (!descriptorStatus(fd, st))
        why = errno;
    else if (S_ISDIR(st.st_mode))
        why = EISDIR;
    if (why != 0) {
        closeDescriptor(fd);
        errno = why;
        return -1;
    }
    // Opened without waiting for a writer; from here on a read waits for data as usual.
    waitingAgain(fd);
    return fd;
}

bool closeDescriptor(int fd) {
    return ::close(fd) == 0;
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

std::string failureReason(int errorNumber) {
    using namespace literals;
    switch (errorNumber) {
        case ENOSPC:
            return std::string("kein Platz mehr auf dem Datenträger"_cp437);
        case EDQUOT:
            return std::string("Speicherkontingent erschöpft"_cp437);
        case EFBIG:
            return std::string("Datei größer als erlaubt"_cp437);
        case EACCES:
        case EPERM:
            return "keine Berechtigung";
        case EROFS:
            return "Dateisystem nur lesbar";
        case EIO:
            return "Ein-/Ausgabefehler";
        case ENAMETOOLONG:
            return "Name zu lang";
        case ENOENT:
        case ENOTDIR:
            return "Verzeichnis nicht gefunden";
        case EISDIR:
            return "ist ein Verzeichnis";
        case EMFILE:
        case ENFILE:
            return "zu viele offene Dateien";
        case ELOOP:
            return "zu viele symbolische Links";
        default:
            return "Systemfehler " + std::to_string(errorNumber);
    }
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat st;
    if (!statusOf(path, st))
        return std::nullopt;
    // The status change time moves with every write and rename, and cannot be set back.
    auto ns = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    return FileStamp{static_cast<unsigned long long>(st.st_dev),
                     static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                     std::max(ns(st.st_mtim), ns(st.st_ctim))};
}

unsigned newFileMode() {
    mode_t mask = ::umask(0);  // read by setting it; put back at once
    ::umask(mask);
    return 0666 & ~mask;
}

namespace {

// The temporary files in flight, for the signal handler: fixed storage, as a
// handler may neither allocate nor lock. A slot's path is written while the
// signals are blocked and only then marked in use.
constexpr int inFlightSlots = 8;
char inFlightPaths[inFlightSlots][PATH_MAX];
volatile sig_atomic_t inFlightUsed[inFlightSlots];

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only calls that are safe in a signal handler: unlink, sigaction, raise.
void removeInFlightAndDie(int sig) {
    for (int i = 0; i < inFlightSlots; ++i) {
        if (inFlightUsed[i] != 0)
            ::unlink(inFlightPaths[i]);
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);  // delivered, with the default action, once the handler returns
}

// Puts the handler in place of each default action; what a program ignores
// (nohup) or handles itself stays.
void installRemovingHandlers() {
    for (int sig : endingSignals) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = removeInFlightAndDie;
        sigemptyset(&action.sa_mask);
        for (int other : endingSignals) sigaddset(&action.sa_mask, other);
        ::sigaction(sig, &action, nullptr);
    }
}

// Blocks the ending signals for its lifetime, so that the registry never
// holds a half-written path and no file is made that it does not know.
class EndingSignalsBlocked {
  public:
    EndingSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : endingSignals) sigaddset(&set, sig);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

  private:
    sigset_t previous_;
};

void remember(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return;
    int freeSlot = -1;
    for (int i = 0; i < inFlightSlots; ++i) {
        struct stat st;
        // A file no longer there was renamed into place or removed.
        if (inFlightUsed[i] != 0 && !linkStatusOf(inFlightPaths[i], st) && errno == ENOENT)
            inFlightUsed[i] = 0;
        if (inFlightUsed[i] == 0 && freeSlot < 0)
            freeSlot = i;
    }
    if (freeSlot < 0)
        return;  // more files in flight than slots: this one is not removed on a signal
    std::memcpy(inFlightPaths[freeSlot], path.c_str(), path.size() + 1);
    inFlightUsed[freeSlot] = 1;
}

}  // namespace

std::optional<TemporaryFile> createTemporaryBeside(const std::string& target) {
    auto slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    TemporaryFile file;
    file.path = dir + "." + name + ".XXXXXX";
    EndingSignalsBlocked blocked;
    file.fd = ::mkostemp(file.path.data(), O_CLOEXEC);
    if (file.fd < 0)
        return std::nullopt;
    int saved = errno;
    remember(file.path);
    installRemovingHandlers();
    errno = saved;
    return file;
}

bool replaceable(const std::string& target) {
    struct stat st;
    return !statusOf(target, st) || (S_ISREG(st.st_mode) && !ownerMayNotWrite(st));
}

std::optional<TemporaryFile> beginReplace(const std::string& target) {
    auto temporary = createTemporaryBeside(target);
    if (temporary && ::fchmod(temporary->fd, newFileMode()) != 0) {
        int why = errno;
        closeDescriptor(temporary->fd);
        removeName(temporary->path);
        errno = why;
        return std::nullopt;
    }
    return temporary;
}

bool finishReplace(const std::string& temporary, const std::string& target) {
    struct stat st;
    if (statusOf(target, st) && !changeMode(temporary, st.st_mode & 07777))
        return false;
    return moveName(temporary, target);
}

void rememberTemporary(const std::string& path) {
    EndingSignalsBlocked blocked;
    int saved = errno;
    remember(path);
    installRemovingHandlers();
    errno = saved;
}

void forgetTemporary(const std::string& path) {
    EndingSignalsBlocked blocked;
    for (int i = 0; i < inFlightSlots; ++i) {
        if (inFlightUsed[i] != 0 && path == inFlightPaths[i])
            inFlightUsed[i] = 0;
    }
}

}  // namespace platform
