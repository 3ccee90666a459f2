#include "platform/terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

void clearScreen(ConsoleOut& out, int fd) {
    if (isTerminal(fd)) out.write("\x1b[H\x1b[2J");
}

LineInput::LineInput(ConsoleOut& out, int fd) : out_(out), fd_(fd) {}

int LineInput::readByte() {
    if (ended_) return -1;
    for (;;) {
        unsigned char byte;
        ssize_t n = ::read(fd_, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        ended_ = true;  // end of input or a read error: nothing more will come
        return -1;
    }
}

std::optional<std::string> LineInput::readWord() {
    out_.flush();
    auto isBlank = [](int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    int c = readByte();
    while (c >= 0 && isBlank(c)) c = readByte();
    if (c < 0) return std::nullopt;
    std::string word;
    while (c >= 0 && !isBlank(c)) {
        word.push_back(static_cast<char>(c));
        c = readByte();
    }
    while (c >= 0 && c != '\n') c = readByte();  // the rest of the line is not used
    return word;
}

void waitForKey(ConsoleOut& out, int fd) {
    out.flush();
    termios saved;
    if (!isTerminal(fd) || ::tcgetattr(fd, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) return;
    unsigned char key;
    ssize_t n;
    do {
        n = ::read(fd, &key, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 1) {
        raw.c_cc[VMIN] = 0;  // now only what is already waiting
        if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
            while (::read(fd, &key, 1) == 1) {
            }
        }
    }
    ::tcsetattr(fd, TCSANOW, &saved);
}

}  // namespace platform
