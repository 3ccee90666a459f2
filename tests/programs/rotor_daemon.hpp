// Hamlib's network daemon with its dummy rotor, for velka's tests:
// `rotctld -m 1 -T 127.0.0.1 -t PORT` on a free port, stopped by its process
// id; the position it reports is read in its own protocol over one lasting
// connection (tests/support/daemon_line.hpp says why).
#pragma once

#include <signal.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/velka_terminal.hpp"
#include "tests/support/daemon_line.hpp"
#include "tests/support/ports.hpp"

namespace velkatest {

// A port of 127.0.0.1 that nothing is bound to (tests/support/ports.hpp).
inline int freePort() {
    return testsupport::unusedLoopbackPort();
}

using testsupport::SilentPeer;

struct Reported {
    double azimuth = 0;
    double elevation = 0;
};

class RotorDaemon {
  public:
    explicit RotorDaemon(int port = freePort()) : port_(port), line_(port) { start(); }
    // A dummy rotor of another range: `setConf` as rotctld's --set-conf takes
    // it, e.g. "min_az=0,max_az=450".
    explicit RotorDaemon(const std::string& setConf)
        : port_(freePort()), setConf_(setConf), line_(port_) {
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
        line_.setPort(port_);
        EXPECT_TRUE(pid_ > 0 && position()) << "rotctld did not start";
    }
    // The tests' own connection ends first, while the daemon still serves it.
    void stop() {
        line_.close();
        testsupport::stopDaemon(pid_);
    }

    // A daemon that stalls: stopped, and continued.
    void pause() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }
    // What the daemon's rotor reports now; nullopt when the daemon does not
    // answer (stopped, or stalled for ten seconds).
    std::optional<Reported> position() const {
        const std::optional<testsupport::DaemonAnswer> answer = line_.command("p");
        if (!answer || answer->status != 0 || answer->values.size() != 2)
            return std::nullopt;
        Reported p;
        std::istringstream in(answer->values[0] + " " + answer->values[1]);
        if (!(in >> p.azimuth >> p.elevation))
            return std::nullopt;
        return p;
    }
    // Sends the dummy rotor towards a direction; true when the daemon took it.
    bool turnTo(double azimuth, double elevation) const {
        std::ostringstream command;
        command << "P " << azimuth << " " << elevation;
        const std::optional<testsupport::DaemonAnswer> answer = line_.command(command.str());
        return answer && answer->status == 0;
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
    // Asking takes nothing from the daemon's state: the connection may change
    // behind a const question.
    mutable testsupport::DaemonLine line_;
};

}  // namespace velkatest
