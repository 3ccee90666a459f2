/*
 * Sends commands to a daemon over one TCP connection on the loopback address and collects its
 * answers. A command connects if needed, sends its line, then gathers received bytes in pending_
 * and cuts them into lines until one starts with "RPRT ", when parsed turns them into status and
 * values. Failures to connect, send or receive close the socket, so the next command starts with a
 * fresh connection and an empty buffer.
 */
#include "tests/support/daemon_line.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/support/ports.hpp"

namespace testsupport {

namespace {

// The answer's lines after the echoed command, up to "RPRT n".
std::optional<DaemonAnswer> parsed(const std::vector<std::string>& lines) {
    DaemonAnswer answer;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("RPRT ", 0) == 0) {
            answer.status = static_cast<int>(std::strtol(line.c_str() + 5, nullptr, 10));
            return answer;
        }
        const std::size_t colon = line.find(": ");
        std::istringstream words(colon == std::string::npos ? line : line.substr(colon + 2));
        for (std::string word; words >> word;) answer.values.push_back(word);
    }
    return std::nullopt;
}

}  // namespace

bool DaemonLine::connect() {
    if (fd_ >= 0)
        return true;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    sockaddr_in address = loopbackAddress(port_);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Puts fd_ back to -1; otherwise the next call would take the unconnected socket for a
        // standing connection.
        close();
        return false;
    }
    pending_.clear();
    return true;
}

// May be called repeatedly, as the destructor does after an explicit close. Leftover bytes go too,
// since they belong to the old connection.
void DaemonLine::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

void DaemonLine::setPort(int port) {
    if (port != port_)
        close();
    port_ = port;
}

std::optional<DaemonAnswer> DaemonLine::command(const std::string& command, int timeoutMs) {
    if (!connect())
        return std::nullopt;
    const std::string line = "+" + command + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        // A send may take only part of the line, so the loop goes on from there. MSG_NOSIGNAL
        // turns a vanished daemon into an error return instead of a SIGPIPE that would end the
        // test program.
        const ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close();
            return std::nullopt;
        }
        sent += static_cast<std::size_t>(n);
    }
    // One deadline covers all the reads of an answer, so an answer trickling in does not restart
    // the timeout. Connecting and sending are not counted.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::string> lines;
    for (;;) {
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            lines.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            if (lines.back().rfind("RPRT ", 0) == 0)
                return parsed(lines);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd ready{fd_, POLLIN, 0};
        const int polled = left > 0 ? ::poll(&ready, 1, static_cast<int>(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        char buffer[512];
        const ssize_t n = polled > 0 ? ::recv(fd_, buffer, sizeof buffer, 0) : -1;
        // Timeout, receive error and a connection ended by the daemon all arrive here. After a
        // timeout the close is essential: a late answer would otherwise be taken for that of the
        // next command.
        if (n <= 0) {
            close();
            return std::nullopt;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace testsupport
