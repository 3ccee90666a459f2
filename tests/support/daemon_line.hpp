// One lasting connection to a Hamlib network daemon (rigctld, rotctld) on
// 127.0.0.1, for the tests to read and set what its dummy device holds.
//
// Why one connection and not one per question: Hamlib 4.5's daemons close a
// finished client's socket three times over. When the daemon accepts the
// next client between those calls, the new client gets the same descriptor
// number and the late close ends it at once, before any answer. A test that
// asked through a fresh connection (or a fresh rigctl/rotctl) every few
// milliseconds lost answers that way on a loaded machine, and could end the
// connection of the program under test while it was connecting. A client
// that stays connected ends nothing.
//
// Commands go in the daemon's extended form ("+f"): every answer ends with
// its "RPRT n" line, so that answers on one connection never run together.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct DaemonAnswer {
    // The daemon's "RPRT" status: 0 when it carried out the command.
    int status = 0;
    // The values of the answer in order, each line's "Name: " left off and
    // split at blanks: "+m" gives {"FM", "15000"}.
    std::vector<std::string> values;
};

class DaemonLine {
  public:
    explicit DaemonLine(int port) : port_(port) {}
    ~DaemonLine() { close(); }
    DaemonLine(const DaemonLine&) = delete;
    DaemonLine& operator=(const DaemonLine&) = delete;

    // `command` in the daemon's protocol, without the "+": "f", "m Main",
    // "P 10 20". Connects first where no connection stands. No answer within
    // `timeoutMs` (a stopped or stalled daemon) gives nullopt and closes the
    // connection, so that the next command connects anew.
    std::optional<DaemonAnswer> command(const std::string& command, int timeoutMs = 10000);

    // Ends the connection, before the daemon is stopped.
    void close();

    // The port the commands go to; a daemon restarted elsewhere moves it.
    void setPort(int port);

  private:
    bool connect();
    int port_;
    int fd_ = -1;
    std::string pending_;  // read beyond the last answer (never, when in step)
};

}  // namespace testsupport
