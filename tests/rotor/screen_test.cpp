// The full screen on a pseudo-terminal: what reaches the terminal, and the
// keys as the program sees them.
#include "platform/screen/screen.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <curses.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/cp437.hpp"

namespace {

using namespace platform::literals;

// Runs in the child on the terminal; the exit code names the first step that
// went wrong (0: none).
int screenSession() {
    platform::TextScreen screen;
    if (!screen.start()) return 10;
    screen.clear();
    screen.moveTo(3, 2);
    screen.write("Höhe READY"_cp437);
    screen.refresh();
    if (screen.keyPressed()) return 11;  // nothing typed yet
    screen.moveTo(1, 4);
    screen.write("ASK");
    screen.refresh();
    // The test now types: cursor up, "x", Enter, cursor right, Esc.
    for (int i = 0; i < 500 && !screen.keyPressed(); ++i) ::usleep(10000);
    if (!screen.keyPressed()) return 12;
    if (screen.readKey() != 0) return 13;
    if (!screen.keyPressed()) return 14;  // the extended code is waiting
    if (screen.readKey() != 72) return 15;
    if (screen.readKey() != 'x') return 16;
    if (screen.readKey() != 13) return 17;
    if (screen.readKey() != 0 || screen.readKey() != 77) return 18;
    if (screen.readKey() != 27) return 19;
    screen.stop();
    return 0;
}

// A resize of the terminal is no key: keyPressed() says nothing is waiting
// (and takes the resize in, so the screen knows its new size), and the next
// key typed is the next key read.
int resizeSession() {
    platform::TextScreen screen;
    if (!screen.start()) return 10;
    screen.moveTo(1, 1);
    screen.write("READY");
    screen.refresh();
    // The test now makes the terminal 30 rows by 90 columns.
    for (int i = 0; i < 200 && LINES != 30; ++i) {
        if (screen.keyPressed()) return 21;
        ::usleep(10000);
    }
    if (LINES != 30 || COLS != 90) return 22;
    if (screen.keyPressed()) return 23;
    screen.moveTo(1, 2);
    screen.write("ASK");
    screen.refresh();
    // The test types "x".
    for (int i = 0; i < 500 && !screen.keyPressed(); ++i) ::usleep(10000);
    if (screen.readKey() != 'x') return 24;
    screen.stop();
    return 0;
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
        if (master_ >= 0) ::close(master_);
    }
    bool started() const { return pid_ > 0; }

    // Reads what the terminal shows within `ms` milliseconds; false once it is closed.
    bool readSome(int ms) {
        pollfd in{master_, POLLIN, 0};
        if (::poll(&in, 1, ms) <= 0) return true;
        char buffer[4096];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // Reads the terminal's output until `marker` has appeared.
    bool waitForOutput(const std::string& marker) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output_.find(marker) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !readSome(50)) return false;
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
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    int exitCode() {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            readSome(20);  // keeps the terminal drained, so the child never blocks on it
        }
        status_ = status;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& output() const { return output_; }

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

}  // namespace
