/*
 * Runs a program as a child process and gathers its output, next to a scratch directory whose
 * files a test can write, read and list. The environment and argument list are built before the
 * fork; the child then connects its streams, changes directory and executes the program. Meanwhile
 * the parent feeds stdin and drains stdout and stderr in a single poll loop, so that neither
 * output can fill up while the other is awaited. The child is reaped only after that loop, and its
 * wait status becomes the exit status. The scratch directory exists from constructor to
 * destructor, and its file names are taken relative to it.
 */
#include "tests/support/program_runner.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/outside_tools.hpp"

namespace testsupport {

namespace {

void removeTree(const std::string& path) {
    // lstat() does not follow symbolic links, so a link inside the tree is unlinked itself and the
    // directory it points to keeps its contents. A path that does not exist is passed over.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.c_str(), 0700);  // a test may have made it read-only
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..")
                    continue;
                removeTree(path + "/" + name);
            }
            ::closedir(d);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both lead to /tmp. mkdtemp() replaces the six X in place, so
    // the string has to be writable and holds the real path afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelkora-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    removeTree(path_);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file(name));
}

std::string TempDir::read(const std::string& name) const {
    return readFile(file(name));
}

bool TempDir::exists(const std::string& name) const {
    struct stat st;
    // Because of lstat(), a symbolic link whose target is gone still counts as existing.
    return ::lstat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::list() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path_.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(d);
    }
    // readdir() promises no order; sorting lets a test compare the list with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

std::string programPath(const std::string& name) {
    return std::string(ZELKORA_BIN_DIR) + "/" + name;
}

std::string sourcePath(const std::string& relative) {
    return std::string(ZELKORA_SOURCE_DIR) + "/" + relative;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    // An empty file makes this insertion set the fail bit of `s`, but str() still returns the
    // empty string, so only a failed open throws.
    s << in.rdbuf();
    return s.str();
}

RunResult runProgram(const std::string& program, const std::string& dir,
                     const RunOptions& options) {
    std::map<std::string, std::string> env = {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"}, {"LC_ALL", "C"}, {"TZ", "UTC"}};
    // Sanitizer settings of the test run reach the program too; faketime's
    // preloaded library must not make a sanitized program refuse to start.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The separator appears only after a non-empty value: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    env["ASAN_OPTIONS"] =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    if (const char* ubsan = std::getenv("UBSAN_OPTIONS"))
        env["UBSAN_OPTIONS"] = ubsan;
    // Applied after the defaults, so the caller's value wins for a name that occurs in both.
    for (const auto& [key, value] : options.env) env[key] = value;

    if (!options.fakeTime.empty()) {
        // Without the tool nothing is started: the test is marked as failed, and the caller still
        // gets a result, with status 127 and the message in `err`.
        if (auto missing = missingToolMessage(OutsideTool::faketime)) {
            ADD_FAILURE() << *missing;
            RunResult result;
            result.exitStatus = 127;
            result.err = *missing;
            return result;
        }
        for (const auto& [key, value] : fakeClockEnvironment(options.fakeTime)) {
            std::string& entry = env[key];
            // A library the caller preloads is kept behind the fake clock's own; other variables
            // are simply replaced.
            entry = key == "LD_PRELOAD" && !entry.empty() ? value + ":" + entry : value;
        }
    }
    std::vector<std::string> argv;
    argv.push_back(program);
    argv.insert(argv.end(), options.args.begin(), options.args.end());

    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the program, while the copies dup2() makes
    // stay open. If the program inherited the write end of its own stdin, it would never see end
    // of file there.
    if (::pipe2(inPipe, O_CLOEXEC) || ::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC)) {
        throw std::runtime_error("pipe failed");
    }
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    // Its own process group lets the timeout kill the processes the program started as well.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(inPipe[0], 0);
        if (options.stdoutPath.empty()) {
            ::dup2(outPipe[1], 1);
        } else {
            // Opened before chdir(), so a relative path counts from the test's working directory
            // and not from `dir`.
            int fd = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                ::dup2(fd, 1);
        }
        ::dup2(errPipe[1], 2);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(125);
        // The strings are complete before pointers to them are taken, since a growing vector could
        // move them.
        std::vector<std::string> envStrings;
        for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
        std::vector<char*> envp, args;
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        for (auto& s : argv) args.push_back(s.data());
        args.push_back(nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    RunResult result;
    std::size_t written = 0;
    int inFd = inPipe[1];
    if (options.stdinText.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    // SIGPIPE is ignored from here on, so writing to a program that has closed its stdin fails
    // with an error instead of ending the test process. An ignored signal stays ignored across
    // exec, hence the reset in the child.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    ::signal(SIGPIPE, SIG_IGN);
    // The loop waits for end of file on both outputs, not for the exit: a background process that
    // holds a pipe open keeps it going until the deadline.
    while (outOpen || errOpen) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(-pid, SIGKILL);
            break;
        }
        pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) {
            fds[n] = {outPipe[0], POLLIN, 0};
            outIdx = n++;
        }
        if (errOpen) {
            fds[n] = {errPipe[0], POLLIN, 0};
            errIdx = n++;
        }
        if (inFd >= 0) {
            fds[n] = {inFd, POLLOUT, 0};
            inIdx = n++;
        }
        int ready = ::poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        char buffer[65536];
        // A closed writer may report POLLHUP without POLLIN, so that also leads to a read; its
        // result of 0 marks the stream as finished.
        auto drain = [&](int idx, int fd, std::string& sink, bool& open) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0)
                sink.append(buffer, static_cast<std::size_t>(got));
            else
                open = false;
        };
        drain(outIdx, outPipe[0], result.out, outOpen);
        drain(errIdx, errPipe[0], result.err, errOpen);
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = ::write(inFd, options.stdinText.data() + written,
                                  options.stdinText.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            // Closing after the last byte gives the program its end of file. After a failed write
            // the rest of the input is dropped.
            if (put < 0 || written == options.stdinText.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    // Must come before waitpid(), or a program still reading stdin would never end.
    if (inFd >= 0)
        ::close(inFd);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Tested first, because the killed child would otherwise show as 128 + 9 = 137.
    if (result.timedOut) {
        result.exitStatus = -1;
    } else if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exitStatus = 128 + WTERMSIG(status);
    }
    return result;
}

}  // namespace testsupport
