// A child process on a pseudo-terminal of 25 rows by 80 columns (TERM=xterm,
// a UTF-8 locale), for tests of what a program does on a terminal: the test
// types keys, reads what the terminal shows and takes the exit code.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// `session` runs in the child with the terminal as its standard streams; its
// return value is the child's exit code (a session may also exec a program).
class PtyChild {
  public:
    explicit PtyChild(const std::function<int()>& session) {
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
    // The exit code once the child has ended within `ms` milliseconds, else -1;
    // 128 + the signal for a child a signal ended.
    int exitCode(int ms = 10000) {
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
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
    int master() const { return master_; }
    // The terminal side, opened beside the child, to look at its settings.
    int openTerminalSide() const { return ::open(::ptsname(master_), O_RDWR | O_NOCTTY); }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string output_;
};

}  // namespace testsupport
