// Loopback ports for the daemons the tests start (rotctld, rigctld).
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testsupport {

// A TCP port of 127.0.0.1 that nothing is bound to at this moment. Not one
// that bind() picks by itself: those come from the kernel's ephemeral range,
// where the client side of every connection the parallel tests open lands
// too, and two tests may be handed the same port in turn, so that one test's
// client talks to the other test's daemon. These come from below that range
// (20000 to 31999), spread by the process id so that parallel test
// processes start far apart, each call of one process taking the next.
inline int unusedLoopbackPort() {
    constexpr int first = 20000;
    constexpr int span = 12000;
    static int calls = 0;
    const int start = static_cast<int>(::getpid() % span) * 7 % span;
    for (int tries = 0; tries < span; ++tries) {
        const int port = first + (start + calls++) % span;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return port;
    }
    return 0;
}

}  // namespace testsupport
