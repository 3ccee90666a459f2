#include "platform/terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include "platform/fdio.hpp"

namespace platform {

namespace {

// What a signal during a key wait must undo: the terminal settings of
// `keyWaitFd` as they were before (no wait when it is -1).
volatile std::sig_atomic_t keyWaitFd = -1;
termios keyWaitSaved{};

void restoreTerminalAndDie(int sig) {
    if (keyWaitFd >= 0)
        ::tcsetattr(keyWaitFd, TCSANOW, &keyWaitSaved);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// For the time of one key wait: SIGINT, SIGTERM and SIGHUP put the terminal
// back before they end the program; afterwards the handlers that were there
// before are in place again. A signal the program was started to ignore
// (nohup) stays ignored.
class RestoreOnSignal {
  public:
    RestoreOnSignal(int fd, const termios& saved) {
        keyWaitSaved = saved;
        keyWaitFd = fd;
        for (std::size_t i = 0; i < std::size(signals_); ++i) {
            ::sigaction(signals_[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction action {};
            action.sa_handler = restoreTerminalAndDie;
            sigemptyset(&action.sa_mask);
            ::sigaction(signals_[i], &action, nullptr);
        }
    }
    ~RestoreOnSignal() {
        for (std::size_t i = 0; i < std::size(signals_); ++i) {
            ::sigaction(signals_[i], &previous_[i], nullptr);
        }
        keyWaitFd = -1;
    }
    RestoreOnSignal(const RestoreOnSignal&) = delete;
    RestoreOnSignal& operator=(const RestoreOnSignal&) = delete;

  private:
    static constexpr int signals_[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(signals_)]{};
};

// Reads what is left of a key's byte sequence (the arrow keys send several).
void discardPendingInput(int fd) {
    char scrap[64];
    while (waitReadable(fd, 30) == Readiness::Readable) {
        if (readSome(fd, scrap, sizeof scrap).count == 0)
            break;
    }
}

// The one key wait of both kinds. With `signalKeysAreKeys` the keys that
// would raise a signal or stop the output (Ctrl-C, Ctrl-Z, Ctrl-S) arrive as
// keys, and a CR is not turned into a line feed.
void waitForOneKey(int fd, bool signalKeysAreKeys) {
    termios saved{};
    if (!isTerminal(fd) || ::tcgetattr(fd, &saved) != 0)
        return;
    RestoreOnSignal restore(fd, saved);
    termios raw = saved;
    tcflag_t localOff = ICANON | ECHO;
    if (signalKeysAreKeys) {
        localOff |= ISIG | IEXTEN;
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    }
    raw.c_lflag &= ~localOff;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &raw) == 0) {
        unsigned char key;
        if (readSome(fd, &key, 1).count == 1)
            discardPendingInput(fd);
    }
    ::tcsetattr(fd, TCSANOW, &saved);
}

}  // namespace

bool isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

bool standardStreamsAreTerminal() {
    return isTerminal(STDIN_FILENO) && isTerminal(STDOUT_FILENO);
}

void clearLineConsole(ConsoleOut& out, int fd) {
    if (isTerminal(fd))
        out.write("\x1b[H\x1b[2J");
}

void waitForKeyOnLineConsole(ConsoleOut& out, int fd) {
    out.flush();
    waitForOneKey(fd, true);
}

void waitForKeyAroundFullScreen() {
    waitForOneKey(STDIN_FILENO, false);
}

LineInput::LineInput(ConsoleOut& out, int fd) : out_(out), fd_(fd) {}

int LineInput::readByte() {
    if (ended_)
        return -1;
    unsigned char byte;
    if (readSome(fd_, &byte, 1).count == 1)
        return byte;
    ended_ = true;  // end of input or a read error: nothing more will come
    return -1;
}

std::optional<std::string> LineInput::readWord() {
    out_.flush();
    auto isBlank = [](int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    int c = readByte();
    while (c >= 0 && isBlank(c)) c = readByte();
    if (c < 0)
        return std::nullopt;
    std::string word;
    while (c >= 0 && !isBlank(c)) {
        word.push_back(static_cast<char>(c));
        c = readByte();
    }
    while (c >= 0 && c != '\n') c = readByte();  // the rest of the line is not used
    return word;
}

}  // namespace platform
