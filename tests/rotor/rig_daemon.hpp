// Hamlib's network daemon with its dummy rig, for the rig's tests and
// velka's: `rigctld -m 1 -T 127.0.0.1 -t PORT` on a free port, stopped by
// its process id; asked with Hamlib's own client or in its own protocol.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/ports.hpp"
#include "tests/support/program_runner.hpp"

namespace rigtest {

using testsupport::OutsideTool;

inline sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A port of 127.0.0.1 that nothing is bound to (tests/support/ports.hpp).
inline int freePort() {
    return testsupport::unusedLoopbackPort();
}

class RigDaemon {
  public:
    // `vfoArguments`: the daemon takes a VFO in its commands (--vfo).
    explicit RigDaemon(int port = freePort(), bool vfoArguments = false)
        : port_(port), vfoArguments_(vfoArguments) {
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
        ASSERT_GT(pid_, 0) << "rigctld did not start";
        // Taking connections is not yet answering them.
        const std::string probe = vfoArguments_ ? "f currVFO" : "f";
        for (int i = 0; i < 300 && ask(probe).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_FALSE(ask(probe).empty()) << "rigctld did not answer";
    }
    void stop() { testsupport::stopDaemon(pid_); }

    // Hamlib's network client with one command; its answer, one word a line.
    std::vector<std::string> rigctl(const std::vector<std::string>& command) const {
        testsupport::RunOptions options;
        options.args = {"-m", "2", "-r", address()};
        options.args.insert(options.args.end(), command.begin(), command.end());
        options.timeoutSeconds = 10;
        testsupport::RunResult r =
            testsupport::runProgram(testsupport::toolPath(OutsideTool::rigctl), "/", options);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        std::vector<std::string> words;
        std::istringstream in(r.out);
        for (std::string word; in >> word;) words.push_back(word);
        return words;
    }

    // The first line of the daemon's own answer to one command of its protocol.
    // For the split frequency: Hamlib 4.5's network client answers `i` with
    // the receive frequency, the daemon itself with the right one.
    std::string ask(const std::string& command) const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(port_);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return {};
        }
        // Then "q": the daemon closes once it has answered, so its whole answer
        // is read and none of it written into a closed connection.
        const std::string lines = command + "\nq\n";
        EXPECT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        std::string answer;
        char buffer[256];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return answer.substr(0, answer.find('\n'));
    }

  private:
    int port_;
    bool vfoArguments_;
    pid_t pid_ = -1;
};

}  // namespace rigtest
