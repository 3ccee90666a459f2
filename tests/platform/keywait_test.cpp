#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/console.hpp"
#include "platform/fdio.hpp"
#include "platform/terminal.hpp"
#include "tests/support/pty_child.hpp"

namespace {

using testsupport::PtyChild;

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
