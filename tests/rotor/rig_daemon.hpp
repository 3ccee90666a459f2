// Hamlib's network daemon with its dummy rig, for the rig's tests and
// velka's: `rigctld -m 1 -T 127.0.0.1 -t PORT` on a free port, stopped by
// its process id; asked in its own protocol over one lasting connection
// (tests/support/daemon_line.hpp says why).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/daemon_line.hpp"
#include "tests/support/outside_tools.hpp"
#include "tests/support/ports.hpp"

namespace rigtest {

using testsupport::OutsideTool;

// A port of 127.0.0.1 that nothing is bound to (tests/support/ports.hpp).
inline int freePort() {
    return testsupport::unusedLoopbackPort();
}

class RigDaemon {
  public:
    // `vfoArguments`: the daemon takes a VFO in its commands (--vfo).
    explicit RigDaemon(int port = freePort(), bool vfoArguments = false)
        : port_(port), vfoArguments_(vfoArguments), line_(port) {
        start();
    }
    ~RigDaemon() { stop(); }
    RigDaemon(const RigDaemon&) = delete;
    RigDaemon& operator=(const RigDaemon&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    void start() {
        std::vector<std::string> arguments{"-m", "1", "-T", "127.0.0.1", "-t", "{port}"};
        if (vfoArguments_)
            arguments.push_back("--vfo");
        pid_ = testsupport::startDaemonHoldingPort(testsupport::toolPath(OutsideTool::rigctld),
                                                   arguments, port_);
        line_.setPort(port_);
        ASSERT_GT(pid_, 0) << "rigctld did not start";
        // Taking connections is not yet answering them.
        const std::string probe = vfoArguments_ ? "f currVFO" : "f";
        std::string answer;
        for (int i = 0; i < 300 && (answer = ask(probe)).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_FALSE(answer.empty()) << "rigctld did not answer";
    }
    // The tests' own connection ends first, while the daemon still serves it.
    void stop() {
        line_.close();
        testsupport::stopDaemon(pid_);
    }

    // One command of the daemon's protocol, given as words: the values of its
    // answer ("m" gives the mode and the passband), empty for a command that
    // sets. The daemon must carry it out.
    std::vector<std::string> values(const std::vector<std::string>& command) const {
        std::string text;
        for (const std::string& word : command) text += (text.empty() ? "" : " ") + word;
        const std::optional<testsupport::DaemonAnswer> answer = line_.command(text);
        EXPECT_TRUE(answer && answer->status == 0)
            << text << ": " << (answer ? "RPRT " + std::to_string(answer->status) : "no answer");
        return answer ? answer->values : std::vector<std::string>{};
    }

    // A daemon that stalls: stopped, and continued.
    void pause() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }

    // The first value of the daemon's answer to one command; empty when it
    // gives none, refuses the command, or does not answer (a stopped daemon).
    std::string ask(const std::string& command) const {
        const std::optional<testsupport::DaemonAnswer> answer = line_.command(command);
        if (!answer || answer->status != 0 || answer->values.empty())
            return {};
        return answer->values.front();
    }

  private:
    int port_;
    bool vfoArguments_;
    pid_t pid_ = -1;
    // Asking takes nothing from the daemon's state: the connection may change
    // behind a const question.
    mutable testsupport::DaemonLine line_;
};

}  // namespace rigtest
