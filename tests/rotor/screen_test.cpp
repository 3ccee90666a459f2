// The full screen on a pseudo-terminal: what reaches the terminal, and the
// keys as the program sees them; and the key waits outside the full screen.
#include "platform/screen/screen.hpp"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/fdio.hpp"
#include "platform/terminal.hpp"

namespace {

using namespace platform::literals;

// Runs in the child on the terminal; the exit code names the first step that
// went wrong (0: none).
int screenSession() {
    platform::TextScreen screen;
    if (!screen.start())
        return 10;
    screen.clear();
    screen.moveTo(3, 2);
    screen.write("Höhe READY"_cp437);
    screen.refresh();
    if (screen.keyPressed())
        return 11;  // nothing typed yet
    screen.moveTo(1, 4);
    screen.write("ASK");
    screen.refresh();
    // The test now types: cursor up, "x", Enter, cursor right, Esc.
    for (int i = 0; i < 500 && !screen.keyPressed(); ++i) ::usleep(10000);
    if (!screen.keyPressed())
        return 12;
    if (screen.readKey() != 0)
        return 13;
    if (!screen.keyPressed())
        return 14;  // the extended code is waiting
    if (screen.readKey() != 72)
        return 15;
    if (screen.readKey() != 'x')
        return 16;
    if (screen.readKey() != 13)
        return 17;
    if (screen.readKey() != 0 || screen.readKey() != 77)
        return 18;
    if (screen.readKey() != 27)
        return 19;
    screen.stop();
    return 0;
}

// A resize of the terminal is no key: keyPressed() says nothing is waiting
// (and takes the resize in, so the screen knows its new size), and the next
// key typed is the next key read.
int resizeSession() {
    platform::TextScreen screen;
    if (!screen.start())
        return 10;
    screen.moveTo(1, 1);
    screen.write("READY");
    screen.refresh();
    // The test now makes the terminal 30 rows by 90 columns.
    for (int i = 0; i < 200 && LINES != 30; ++i) {
        if (screen.keyPressed())
            return 21;
        ::usleep(10000);
    }
    if (LINES != 30 || COLS != 90)
        return 22;
    if (screen.keyPressed())
        return 23;
    screen.moveTo(1, 2);
    screen.write("ASK");
    screen.refresh();
    // The test types "x".
    for (int i = 0; i < 500 && !screen.keyPressed(); ++i) ::usleep(10000);
    if (screen.readKey() != 'x')
        return 24;
    screen.stop();
    return 0;
}

// The key waits: the child says WAIT, waits for one key, and ends with 0
// only when nothing of the key's sequence is left to read afterwards.
int endAfterTheKey() {
    return platform::waitReadable(STDIN_FILENO, 100) == platform::Readiness::TimedOut ? 0 : 31;
}

int lineConsoleKeySession() {
    platform::ConsoleOut out(STDOUT_FILENO, platform::ConsoleEncoding::Cp437);
    out.write("WAIT");
    platform::waitForKeyOnLineConsole(out);  // flushes the prompt first
    return endAfterTheKey();
}

int aroundFullScreenKeySession() {
    if (platform::writeAll(STDOUT_FILENO, "WAIT", 4).failed)
        return 30;
    platform::waitForKeyAroundFullScreen();
    return endAfterTheKey();
}

class PtyChild {
  public:
    explicit PtyChild(int (*session)() = screenSession) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            ::setenv("TERM", "xterm", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::unsetenv("ESCDELAY");
            ::_exit(session());
        }
    }
    ~PtyChild() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    bool started() const { return pid_ > 0; }

    // Reads what the terminal shows within `ms` milliseconds; false once it is closed.
    bool readSome(int ms) {
        pollfd in{master_, POLLIN, 0};
        if (::poll(&in, 1, ms) <= 0)
            return true;
        char buffer[4096];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // Reads the terminal's output until `marker` has appeared.
    bool waitForOutput(const std::string& marker) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output_.find(marker) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !readSome(50))
                return false;
        }
        return true;
    }
    void resize(unsigned short rows, unsigned short columns) {
        winsize size{};
        size.ws_row = rows;
        size.ws_col = columns;
        ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int exitCode() {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            readSome(20);  // keeps the terminal drained, so the child never blocks on it
        }
        status_ = status;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& output() const { return output_; }
    pid_t pid() const { return pid_; }
    // The terminal side, opened beside the child, to look at its settings.
    int openTerminalSide() const { return ::open(::ptsname(master_), O_RDWR | O_NOCTTY); }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string output_;
};

TEST(TextScreen, WritesUtf8AndDeliversKeysAsDosDid) {
    PtyChild child;
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForOutput("READY")) << child.output();
    // CP437 text reaches a UTF-8 terminal as UTF-8.
    EXPECT_NE(child.output().find("H\xC3\xB6he READY"), std::string::npos) << child.output();
    ASSERT_TRUE(child.waitForOutput("ASK"));
    child.type("\x1bOAx\r\x1bOC\x1b");
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(TextScreen, AResizeIsNoKey) {
    PtyChild child(resizeSession);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForOutput("READY")) << child.output();
    child.resize(30, 90);
    ASSERT_TRUE(child.waitForOutput("ASK")) << child.output();
    child.type("x");
    EXPECT_EQ(child.exitCode(), 0);
}

// The settings of the terminal `fd`, polled until `raw` says whether line
// editing is off; false when that does not happen within ten seconds.
bool waitForLineEditing(int fd, bool on) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        termios now{};
        if (::tcgetattr(fd, &now) != 0)
            return false;
        if (((now.c_lflag & ICANON) != 0) == on && ((now.c_lflag & ECHO) != 0) == on)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::usleep(5000);
    }
}

TEST(KeyWait, TakesOneKeyWithItsSequenceAndRestoresTheTerminal) {
    struct Case {
        const char* what;
        int (*session)();
        std::string keys;
        int exitCode;  // 130: ended by SIGINT
    } cases[] = {
        {"line console, cursor key", lineConsoleKeySession, "\x1b[A", 0},
        {"line console, Ctrl-C is a key", lineConsoleKeySession, "\x03", 0},
        {"around the full screen, cursor key", aroundFullScreenKeySession, "\x1bOA", 0},
        {"around the full screen, Ctrl-C ends it", aroundFullScreenKeySession, "\x03", 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyChild child(c.session);
        ASSERT_TRUE(child.started());
        int terminal = child.openTerminalSide();
        ASSERT_GE(terminal, 0);
        ASSERT_TRUE(child.waitForOutput("WAIT")) << child.output();
        ASSERT_TRUE(waitForLineEditing(terminal, false));  // waiting in raw mode now
        child.type(c.keys);
        EXPECT_EQ(child.exitCode(), c.exitCode);
        EXPECT_TRUE(waitForLineEditing(terminal, true));  // line editing and echo are back
        ::close(terminal);
    }
}

TEST(KeyWait, SigtermDuringTheWaitLeavesTheTerminalAsItWas) {
    for (auto session : {lineConsoleKeySession, aroundFullScreenKeySession}) {
        PtyChild child(session);
        ASSERT_TRUE(child.started());
        int terminal = child.openTerminalSide();
        ASSERT_GE(terminal, 0);
        ASSERT_TRUE(child.waitForOutput("WAIT")) << child.output();
        ASSERT_TRUE(waitForLineEditing(terminal, false));
        ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
        EXPECT_EQ(child.exitCode(), 128 + SIGTERM);
        EXPECT_TRUE(waitForLineEditing(terminal, true));
        ::close(terminal);
    }
}

TEST(KeyWait, ReturnsAtOnceWithoutATerminal) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "k", 1), 1);
    platform::ConsoleOut out(fds[1], platform::ConsoleEncoding::Cp437);
    out.write("prompt");
    platform::waitForKeyOnLineConsole(out, fds[0]);
    char got[16];
    platform::IoResult read = platform::readSome(fds[0], got, sizeof got);
    EXPECT_EQ(std::string(got, read.count), "kprompt");  // the key left unread, the prompt flushed
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
