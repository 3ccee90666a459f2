// velka in a terminal as a person uses it: a tmux pane of 80 x 25 of its
// own tmux server, keys typed, the screen read back; and the frames the
// interface receives on the simulated port.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace velkatest {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

using Screen = std::vector<std::string>;

// The register writes of one frame, from the wire format: each bit of the
// elevation and then the azimuth value, most significant first, as b, b+2, b;
// then a closing 0.
inline std::string frame(int elevation, int azimuth) {
    std::string bytes;
    for (int value : {elevation, azimuth}) {
        for (int bit = 7; bit >= 0; --bit) {
            char b = static_cast<char>((value >> bit) & 1);
            bytes += {b, static_cast<char>(b + 2), b};
        }
    }
    bytes.push_back('\0');
    return bytes;
}

// One word for sh, in single quotes.
inline std::string shellWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "'";
}

// velka 1 with its clock set by the faketime setting `fakeClock` (see
// fakeClockCommand).
inline std::vector<std::string> velkaOneUnderFakeClock(const std::string& fakeClock) {
    std::vector<std::string> words = testsupport::fakeClockCommand(fakeClock);
    words.push_back(testsupport::programPath("velka"));
    words.push_back("1");
    return words;
}

inline std::string fileOrEmpty(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return testsupport::readFile(path);
}

inline std::size_t fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// `length` characters of a row from `column` on (both counted from 1),
// padded with blanks where the captured row ends.
inline std::string at(const Screen& screen, int column, int row, std::size_t length) {
    std::string line = row <= static_cast<int>(screen.size()) ? screen[row - 1] : std::string();
    line.resize(std::max(line.size(), static_cast<std::size_t>(column - 1) + length), ' ');
    return line.substr(static_cast<std::size_t>(column - 1), length);
}

inline std::string dump(const Screen& screen) {
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        text += std::to_string(i + 1) + "|" + screen[i] + "\n";
    }
    return text;
}

inline bool blank(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
}

// The rows a message of one line fills when it is broken at blanks to
// `width` columns: words laid out one after the other, a blank between two
// on a row; a word wider than a row is cut into rows of its own width.
inline std::vector<std::string> rowsBrokenAtBlanks(const std::string& message,
                                                   std::size_t width = 80) {
    std::vector<std::string> rows;
    std::string row;
    std::size_t from = 0;
    while (from < message.size()) {
        std::size_t end = message.find(' ', from);
        if (end == std::string::npos)
            end = message.size();
        std::string word = message.substr(from, end - from);
        from = end + 1;
        if (word.empty())
            continue;
        if (!row.empty() && row.size() + 1 + word.size() <= width) {
            row += " " + word;
            continue;
        }
        if (!row.empty())
            rows.push_back(row);
        while (word.size() > width) {
            rows.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        row = word;
    }
    if (!row.empty())
        rows.push_back(row);
    return rows;
}

inline bool waitUntil(const std::function<bool()>& done, int seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// velka in a tmux pane of its own tmux server. A wrapper script records the
// terminal settings before and after velka, and its exit status, and then
// keeps the pane open so that the screen velka left can be read.
class Terminal {
  public:
    // `command`: the words that start velka; empty: velka without arguments.
    Terminal(const TempDir& dir, std::map<std::string, std::string> env,
             std::vector<std::string> command = {})
        : dir_(dir) {
        if (command.empty())
            command = {testsupport::programPath("velka")};
        std::string line = "exec env -i TERM=\"$TERM\" PATH=/usr/bin:/bin";
        for (const auto& [key, value] : env) line += " " + shellWord(key + "=" + value);
        for (const auto& word : command) line += " " + shellWord(word);
        dir_.write("velka.sh", line + "\n");
        dir_.write("run.sh",
                   // A handler, not an ignored signal: velka must get Ctrl-C as usual
                   // while the script lives on to record what follows.
                   "trap : INT TERM\n"
                   "stty -a > stty.before\n"
                   "sh -c 'echo $$ > velka.pid; exec sh ./velka.sh'\n"
                   "s=$?\n"
                   "stty -a > stty.after\n"
                   "echo $s > status.tmp\n"
                   "mv status.tmp velka.status\n"
                   "exec sleep 600\n");
        // A socket of its own, so that tests run side by side; a socket path
        // has a length limit, so a deep TMPDIR gets a named socket instead.
        socket_ = dir_.file("tmux.sock");
        socketOption_ = "-S";
        if (socket_.size() > 100) {
            static int count = 0;
            socketOption_ = "-L";
            socket_ = "velka-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
        }
        RunResult started = tmux({"-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25",
                                  "-c", dir_.path(), "sh " + dir_.file("run.sh")});
        EXPECT_EQ(started.exitStatus, 0) << started.err;
    }
    ~Terminal() {
        // A named socket lies outside the test's directory and stays behind the server.
        std::string path;
        if (socketOption_ == "-L")
            path = tmux({"display-message", "-p", "#{socket_path}"}).out;
        tmux({"kill-server"});
        if (!path.empty() && path.back() == '\n')
            ::unlink(path.substr(0, path.size() - 1).c_str());
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    RunResult tmux(std::vector<std::string> args) const {
        RunOptions options;
        options.args = {socketOption_, socket_};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env["LC_ALL"] = "C.UTF-8";
        return testsupport::runProgram(testsupport::toolPath(testsupport::OutsideTool::tmux),
                                       dir_.path(), options);
    }

    Screen screen() const {
        Screen lines;
        std::string text = tmux({"capture-pane", "-p"}).out;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        lines.resize(25);
        return lines;
    }

    // Waits for the screen to satisfy `check`; the last screen read is kept.
    bool waitForScreen(const std::function<bool(const Screen&)>& check, int seconds = 20) {
        return waitUntil(
            [&] {
                last_ = screen();
                return check(last_);
            },
            seconds);
    }
    const Screen& lastScreen() const { return last_; }

    void keys(std::vector<std::string> keys) const {
        std::vector<std::string> args = {"send-keys"};
        args.insert(args.end(), keys.begin(), keys.end());
        RunResult sent = tmux(args);
        EXPECT_EQ(sent.exitStatus, 0) << sent.err;
    }
    void pressRepeatedly(const std::string& key, int times) const {
        keys({"-N", std::to_string(times), key});
    }

    std::optional<int> status() const {
        std::string text = fileOrEmpty(dir_.file("velka.status"));
        if (text.empty())
            return std::nullopt;
        return std::stoi(text);
    }
    std::optional<int> waitForStatus() const {
        waitUntil([&] { return status().has_value(); });
        return status();
    }
    // velka ended with `expected`. Otherwise the failure carries the screen
    // velka left, where a message of its last moments stands (the C
    // library's on an abort, say), which the status alone does not tell.
    testing::AssertionResult endsWithStatus(int expected) const {
        const std::optional<int> ended = waitForStatus();
        if (ended == expected)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "velka's exit status " << (ended ? std::to_string(*ended) : "(none)")
               << ", expected " << expected << "; its screen:\n"
               << dump(screen());
    }

    // Terminal settings after velka are exactly those before it.
    void expectTerminalRestored() const {
        std::string before = fileOrEmpty(dir_.file("stty.before"));
        std::string after = fileOrEmpty(dir_.file("stty.after"));
        EXPECT_FALSE(before.empty());
        EXPECT_NE(before.find(" icanon"), std::string::npos) << before;
        EXPECT_EQ(after, before);
        EXPECT_EQ(tmux({"display-message", "-p", "#{alternate_on}"}).out, "0\n");
    }

    pid_t velkaPid() const {
        std::string text;
        waitUntil([&] {
            text = fileOrEmpty(dir_.file("velka.pid"));
            return !text.empty();
        });
        return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
    }

  private:
    const TempDir& dir_;
    std::string socketOption_;
    std::string socket_;
    Screen last_;
};

}  // namespace velkatest
