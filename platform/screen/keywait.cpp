#include "platform/screen/keywait.hpp"

#include <unistd.h>

#include <chrono>

#include "platform/fdio.hpp"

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
        Readiness input = waitReadable(STDIN_FILENO, static_cast<int>(left.count()));
        if (input == Readiness::TimedOut)
            return false;
        if (input == Readiness::Gone)
            return true;
        // Bytes that make no key yet (part of a sequence) are kept by curses.
        if (screen.keyPressed())
            return true;
    }
}

}  // namespace platform
