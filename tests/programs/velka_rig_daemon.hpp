// Hamlib's network daemon with its dummy rig, for velka's tests:
// `rigctld -m 1 -T 127.0.0.1 -t PORT` on a free port, stopped by its process
// id; asked in its own protocol, one command and "q" a connection.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "tests/programs/rotor_daemon.hpp"

namespace velkatest {

class RigDaemon {
  public:
    explicit RigDaemon(int port = freePort()) : port_(port) { start(); }
    ~RigDaemon() { stop(); }
    RigDaemon(const RigDaemon&) = delete;
    RigDaemon& operator=(const RigDaemon&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    void start() {
        const std::string program = testsupport::toolPath(testsupport::OutsideTool::rigctld);
        const std::string portText = std::to_string(port_);
        pid_ = ::fork();
        if (pid_ == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(program.c_str(), "rigctld", "-m", "1", "-T", "127.0.0.1", "-t",
                    portText.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Taking connections is not yet answering them.
        EXPECT_TRUE(waitUntil([&] { return !ask("f").empty(); }, 10)) << "rigctld did not start";
    }
    void stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // The first line of the daemon's answer to one command ("f", "i", "m",
    // "x", "F 145950000"); empty when nobody answers.
    std::string ask(const std::string& command) const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return {};
        }
        // Then "q": the daemon closes once it has answered.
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
    pid_t pid_ = -1;
};

}  // namespace velkatest
