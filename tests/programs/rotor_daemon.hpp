// Hamlib's network daemon with its dummy rotor, for velka's tests:
// `rotctld -m 1 -T 127.0.0.1 -t PORT` on a free port, stopped by its process
// id; the position it reports is read with `rotctl -m 2 -r 127.0.0.1:PORT p`.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/velka_terminal.hpp"
#include "tests/support/ports.hpp"

namespace velkatest {

// A port of 127.0.0.1 that nothing is bound to (tests/support/ports.hpp).
inline int freePort() {
    return testsupport::unusedLoopbackPort();
}

inline bool accepting(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A peer on a free port of 127.0.0.1 that takes connections and never
// answers: a rotor that does not answer.
class SilentPeer {
  public:
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        EXPECT_EQ(::listen(fd_, 4), 0);
    }
    ~SilentPeer() { ::close(fd_); }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct Reported {
    double azimuth = 0;
    double elevation = 0;
};

class RotorDaemon {
  public:
    explicit RotorDaemon(int port = freePort()) : port_(port) { start(); }
    // A dummy rotor of another range: `setConf` as rotctld's --set-conf takes
    // it, e.g. "min_az=0,max_az=450".
    explicit RotorDaemon(const std::string& setConf) : port_(freePort()), setConf_(setConf) {
        start();
    }
    ~RotorDaemon() { stop(); }
    RotorDaemon(const RotorDaemon&) = delete;
    RotorDaemon& operator=(const RotorDaemon&) = delete;

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    void start() {
        std::vector<std::string> arguments{"-m", "1", "-T", "127.0.0.1", "-t", "{port}"};
        if (!setConf_.empty())
            arguments.push_back("--set-conf=" + setConf_);
        pid_ = testsupport::startDaemonHoldingPort(
            testsupport::toolPath(testsupport::OutsideTool::rotctld), arguments, port_);
        EXPECT_TRUE(pid_ > 0 && accepting(port_)) << "rotctld did not start";
    }
    void stop() { testsupport::stopDaemon(pid_); }

    // A daemon that stalls: stopped, and continued.
    void pause() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }
    // What the daemon's rotor reports now, through the Hamlib client.
    std::optional<Reported> position() const {
        RunOptions options;
        options.args = {"-m", "2", "-r", address(), "p"};
        options.timeoutSeconds = 10;
        RunResult r = testsupport::runProgram(
            testsupport::toolPath(testsupport::OutsideTool::rotctl), "/", options);
        if (r.exitStatus != 0)
            return std::nullopt;
        std::istringstream in(r.out);
        Reported p;
        if (!(in >> p.azimuth >> p.elevation))
            return std::nullopt;
        return p;
    }

    // The position once the dummy rotor has stopped moving (it turns a few
    // degrees a second): two reports a second apart that agree.
    std::optional<Reported> settledPosition(int seconds = 60) const {
        std::optional<Reported> last = position();
        std::optional<Reported> settled;
        waitUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                std::optional<Reported> now = position();
                bool same = now && last && std::fabs(now->azimuth - last->azimuth) < 0.005 &&
                            std::fabs(now->elevation - last->elevation) < 0.005;
                last = now;
                if (same)
                    settled = now;
                return same;
            },
            seconds);
        return settled;
    }

  private:
    int port_;
    std::string setConf_;
    pid_t pid_ = -1;
};

}  // namespace velkatest
