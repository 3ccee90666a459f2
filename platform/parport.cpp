#include "platform/parport.hpp"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/fdio.hpp"
#include "platform/syscall.hpp"

namespace platform {

namespace {

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string parportRoot() {
    const char* root = nonEmptyEnv(parportRootVariable);
    return root != nullptr ? std::string(root) : std::string();
}

PortOpenResult classify(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return PortOpenResult::NoDevice;
        case EACCES:
        case EPERM:
            return PortOpenResult::NoPermission;
        case EBUSY:
        case EINTR:  // the claim waited too long for the port
            return PortOpenResult::Busy;
        default:
            return PortOpenResult::Failed;
    }
}

void wakeUp(int) {}

// PPCLAIM waits while another driver (a printer job) holds the port; the
// program is not to hang at its start for that, so the wait is bounded.
int claimWithTimeout(int fd) {
    struct sigaction wake {};
    wake.sa_handler = wakeUp;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = 0;  // no SA_RESTART: the ioctl is to return EINTR
    struct sigaction previous {};
    ::sigaction(SIGALRM, &wake, &previous);
    itimerval timer{};
    timer.it_value.tv_sec = 3;
    itimerval previousTimer{};
    ::setitimer(ITIMER_REAL, &timer, &previousTimer);

    int result = ::ioctl(fd, PPCLAIM);
    int error = errno;

    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    errno = error;
    return result;
}

}  // namespace

std::uint16_t printerPortBaseAddress(unsigned printerIndex) {
    if (nonEmptyEnv(simulatedPortVariable) != nullptr)
        return simulatedBaseAddress;
    std::string path = parportRoot() + "/proc/sys/dev/parport/parport" +
                       std::to_string(printerIndex) + "/base-addr";
    int fd = openDescriptor(path, O_RDONLY);
    if (fd < 0)
        return 0;
    char text[128];
    IoResult got = readAll(fd, text, sizeof text);
    closeDescriptor(fd);
    if (got.failed || got.count == 0)
        return 0;
    auto n = static_cast<ssize_t>(got.count);

    // The kernel writes the addresses in decimal, separated by blanks or tabs.
    ssize_t i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::uint32_t value = 0;
    bool digits = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        value = (value * 10 + static_cast<std::uint32_t>(text[i] - '0')) & 0xFFFF;
        digits = true;
        ++i;
    }
    return digits ? static_cast<std::uint16_t>(value) : 0;
}

ParallelPort::~ParallelPort() {
    close();
}

PortOpenResult ParallelPort::open(unsigned printerIndex) {
    close();
    if (const char* file = nonEmptyEnv(simulatedPortVariable)) {
        simulated_ = true;
        device_ = file;
        // Non-blocking: a FIFO named there that no one reads must not hold
        // the program up (it gives ENXIO instead), nor one whose reader has
        // stopped reading (such a byte is lost rather than waited for).
        fd_ = openDescriptor(file, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK, 0666);
        return fd_ >= 0 ? PortOpenResult::Opened : classify(errno);
    }
    simulated_ = false;
    device_ = parportRoot() + "/dev/parport" + std::to_string(printerIndex);
    int fd = openDescriptor(device_, O_RDWR);
    if (fd < 0)
        return classify(errno);
    if (claimWithTimeout(fd) != 0) {
        PortOpenResult result = errno == ENOTTY ? PortOpenResult::Failed : classify(errno);
        closeDescriptor(fd);
        return result;
    }
    fd_ = fd;
    claimed_ = true;
    return PortOpenResult::Opened;
}

void ParallelPort::writeData(std::uint8_t value) {
    if (fd_ < 0)
        return;
    if (simulated_) {
        writeAll(fd_, &value, 1);
        return;
    }
    unsigned char data = value;
    ::ioctl(fd_, PPWDATA, &data);
}

void ParallelPort::close() {
    if (fd_ < 0)
        return;
    if (claimed_)
        ::ioctl(fd_, PPRELEASE);
    closeDescriptor(fd_);
    fd_ = -1;
    claimed_ = false;
}

}  // namespace platform
