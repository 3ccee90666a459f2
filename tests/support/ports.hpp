// Loopback ports for the daemons the tests start (rotctld, rigctld).
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// 127.0.0.1 with `port` (0: any free one, for bind).
inline sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A TCP port of 127.0.0.1 that nothing is bound to at this moment. Not one
// that bind() picks by itself: those come from the kernel's ephemeral range,
// where the client side of every connection the parallel tests open lands
// too, and two tests may be handed the same port in turn, so that one test's
// client talks to the other test's daemon. These come from below that range
// (20000 to 31999), from a random start, each call of one process taking
// the next. Two processes may still pick the same one: a daemon counts as
// started only once its own process holds the port (daemonListensOn).
inline int unusedLoopbackPort() {
    constexpr int first = 20000;
    constexpr int span = 12000;
    static int calls = 0;
    static const int start = static_cast<int>(std::random_device{}() % span);
    for (int tries = 0; tries < span; ++tries) {
        const int port = first + (start + calls++) % span;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return 0;
        sockaddr_in address = loopbackAddress(port);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return port;
    }
    return 0;
}

// True when process `pid` holds a listening TCP socket on `port` of
// 127.0.0.1: one of its descriptors is the socket that /proc/net/tcp lists
// in state LISTEN on that address. A daemon of another test that took the
// same port, or ours that could not bind it and ended, gives false.
inline bool daemonListensOn(pid_t pid, int port) {
    std::set<std::string> sockets;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* dir = ::opendir(fds.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            char target[64] = {};
            const std::string link = fds + "/" + entry->d_name;
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            const std::string text(target, n > 0 ? static_cast<std::size_t>(n) : 0);
            if (text.rfind("socket:[", 0) == 0)
                sockets.insert(text.substr(8, text.size() - 9));
        }
        ::closedir(dir);
    }
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(port));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
        std::istringstream fields(line);
        std::string sl, address, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> sl >> address >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        if (address == local && state == "0A" && sockets.count(inode))
            return true;
    }
    return false;
}

// Starts `program` with `arguments`, where "{port}" stands for the port, its
// standard streams on /dev/null, and waits (up to 30 s) until the process
// holds the port. One that ends first could not bind it (another test's
// daemon came first): then the next free port is tried, up to five times.
// Returns the process id and leaves the port in `port`; -1 when none started.
inline pid_t startDaemonHoldingPort(const std::string& program,
                                    const std::vector<std::string>& arguments, int& port) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::vector<std::string> words{program};
        for (const std::string& a : arguments)
            words.push_back(a == "{port}" ? std::to_string(port) : a);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        if (pid < 0)
            return -1;
        for (int i = 0; i < 300; ++i) {
            if (daemonListensOn(pid, port))
                return pid;
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (daemonListensOn(pid, port))
            return pid;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0)
            return pid;  // still running after 30 s: the caller's own check says more
        port = unusedLoopbackPort();
    }
    return -1;
}

// Ends a daemon that startDaemonHoldingPort started (stopped with SIGSTOP or
// not) and waits for it; `pid` becomes -1 (nothing to do when it already is).
inline void stopDaemon(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);  // a daemon a test stopped takes the signal only when continued
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

// A peer on a free port of 127.0.0.1 that takes connections and never
// answers: a rig or a rotor that does not answer.
class SilentPeer {
  public:
    SilentPeer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackAddress(0);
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

// A peer on a free port of 127.0.0.1 that never accepts and whose queue of
// waiting connections is full: the kernel drops a new connection's SYN, so a
// connect() to it waits until the kernel gives up, about two minutes. So
// does a daemon stopped (SIGSTOP) once its queue is full.
class UnacceptingPeer {
  public:
    UnacceptingPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackAddress(0);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        EXPECT_EQ(::listen(listener_, 0), 0);
        // Connections of its own until one no longer gets through at once:
        // then the queue is full.
        for (int i = 0; i < 16; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd ready{client, POLLOUT, 0};
            int error = -1;
            socklen_t size = sizeof error;
            if (::poll(&ready, 1, 500) == 1 &&
                ::getsockopt(client, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
                queued_.push_back(client);
                continue;
            }
            ::close(client);
            full_ = true;
            break;
        }
        EXPECT_TRUE(full_) << "the queue of port " << port_ << " did not fill";
    }
    ~UnacceptingPeer() {
        for (int fd : queued_) ::close(fd);
        ::close(listener_);
    }
    UnacceptingPeer(const UnacceptingPeer&) = delete;
    UnacceptingPeer& operator=(const UnacceptingPeer&) = delete;
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    int listener_ = -1;
    int port_ = 0;
    bool full_ = false;
    std::vector<int> queued_;
};

}  // namespace testsupport
