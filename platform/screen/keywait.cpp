#include "platform/screen/keywait.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

bool keyWithin(TextScreen& screen, int timeoutMs) {
    if (!screen.active())
        return true;  // readKey() answers Esc
    // keyPressed() also brings what was drawn onto the terminal.
    if (screen.keyPressed())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&in, 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return true;
        }
        if (ready == 0)
            return false;
        if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            return true;
        // Bytes that make no key yet (part of a sequence) are kept by curses.
        if (screen.keyPressed())
            return true;
    }
}

}  // namespace platform
