/*
 * Exercises descriptor reads, writes, timed waits and temporary files against real pipes, signals
 * and child processes. Pipe supplies the descriptors for the transfer and wait tests, while
 * InterruptingSignal lets a helper thread break into a call that blocks the test's own thread. The
 * last two tests run their bodies through endOf, since they raise signals meant to end the
 * process; the parent then judges the exit code and the files left behind. Signal dispositions
 * belong to the whole process, so a test changes them either in such a child or puts them back.
 */
#include "platform/fdio.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using namespace std::chrono_literals;

// Owns both ends of a pipe. A closed end is marked -1, so a test can close one early and the
// destructor will not close that number again, when it may already belong to another descriptor.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (fds[0] >= 0)
            ::close(fds[0]);
        fds[0] = -1;
    }
    void closeWrite() {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }
};

// Empty on purpose: the default action of SIGUSR1 would end the process, and an ignored signal
// would not interrupt the blocked call at all.
void noteSignal(int) {}

// A handler installed without SA_RESTART, so that a blocked read really
// returns EINTR when the signal comes.
struct InterruptingSignal {
    // The earlier disposition of SIGUSR1, put back by the destructor for the tests that follow.
    struct sigaction old {};
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &old);
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &old, nullptr); }
};

TEST(DescriptorIo, ReadAllGathersShortPiecesAndOutlastsASignal) {
    InterruptingSignal handler;
    Pipe pipe;
    // The signal is aimed at this thread; sent to the process as a whole, it could be delivered to
    // the writer thread and interrupt nothing.
    const pthread_t reader = ::pthread_self();
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        ::pthread_kill(reader, SIGUSR1);  // lands while the reader waits
        std::this_thread::sleep_for(50ms);
        // The pauses between the pieces make a single read likely to return just "ab", so only
        // repeated reading gathers all six bytes.
        for (const char* piece : {"ab", "cde", "f"}) {
            EXPECT_EQ(::write(pipe.fds[1], piece, std::char_traits<char>::length(piece)),
                      static_cast<ssize_t>(std::char_traits<char>::length(piece)));
            std::this_thread::sleep_for(20ms);
        }
        // Six bytes never fill the buffer of 16, so the end of input is what lets readAll return.
        pipe.closeWrite();
    });
    char buffer[16] = {};
    platform::IoResult got = platform::readAll(pipe.fds[0], buffer, sizeof buffer);
    writer.join();
    EXPECT_FALSE(got.failed);
    EXPECT_EQ(std::string(buffer, got.count), "abcdef");  // all six, then the end of input
}

TEST(DescriptorIo, ReadSomeTakesWhatIsThereAndTellsTheEndFromAnError) {
    Pipe pipe;
    ASSERT_EQ(::write(pipe.fds[1], "xyz", 3), 3);
    char buffer[8];
    platform::IoResult got = platform::readSome(pipe.fds[0], buffer, sizeof buffer);
    EXPECT_EQ(got.count, 3u);  // does not wait for the other five
    EXPECT_FALSE(got.failed);
    pipe.closeWrite();
    got = platform::readSome(pipe.fds[0], buffer, sizeof buffer);
    EXPECT_EQ(got.count, 0u);
    EXPECT_FALSE(got.failed);  // the end of input is no error
    // Here too nothing is read, so the failed flag is what separates an error from the end of
    // input.
    got = platform::readSome(-1, buffer, sizeof buffer);
    EXPECT_TRUE(got.failed);
}

TEST(DescriptorIo, WriteAllSendsEverythingOrSaysItFailed) {
    Pipe pipe;
    // More than a pipe holds at once, so the writes come back short.
    std::string data(200000, 'q');
    std::string received;
    // The pipe must be emptied while writeAll runs: once it is full, a write blocks until somebody
    // reads, and a single thread would wait for itself forever.
    std::thread drain([&] {
        char chunk[4096];
        for (;;) {
            ssize_t n = ::read(pipe.fds[0], chunk, sizeof chunk);
            if (n <= 0)
                break;
            received.append(chunk, static_cast<std::size_t>(n));
        }
    });
    platform::IoResult put = platform::writeAll(pipe.fds[1], data.data(), data.size());
    // The drain loop ends when read returns 0, which needs the write end closed; joining first
    // would hang.
    pipe.closeWrite();
    drain.join();
    EXPECT_FALSE(put.failed);
    EXPECT_EQ(put.count, data.size());
    EXPECT_EQ(received, data);

    Pipe closed;
    closed.closeRead();
    // Writing to a pipe without a reader raises SIGPIPE, which ends the process by default.
    // Ignored, it leaves the write to fail with EPIPE, which writeAll can report.
    auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    put = platform::writeAll(closed.fds[1], "abc", 3);
    ::signal(SIGPIPE, oldPipe);
    EXPECT_TRUE(put.failed);
    EXPECT_EQ(put.count, 0u);
}

TEST(DescriptorIo, TemporaryFileIsCreatedBesideItsTarget) {
    testsupport::TempDir dir;
    auto temp = platform::createTemporaryBeside(dir.file("AO-13.SAT"));
    ASSERT_TRUE(temp.has_value());
    // A match of rfind at position 0 is a test for a prefix: the name is a dot, the target's name,
    // another dot and then a part that differs from call to call.
    EXPECT_EQ(temp->path.rfind(dir.file(".AO-13.SAT."), 0), 0u) << temp->path;
    struct stat st {};
    ASSERT_EQ(::fstat(temp->fd, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Close-on-exec keeps the descriptor from leaking into programs started later.
    EXPECT_EQ(::fcntl(temp->fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ::close(temp->fd);

    auto second = platform::createTemporaryBeside(dir.file("AO-13.SAT"));
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second->path, temp->path);  // never the same name twice
    ::close(second->fd);

    EXPECT_FALSE(platform::createTemporaryBeside(dir.file("missing/AO-13.SAT")).has_value());
}

TEST(DescriptorIo, WaitReadableTellsDataSilenceAndAHangUpApart) {
    using platform::Readiness;
    Pipe data;
    ASSERT_EQ(::write(data.fds[1], "k", 1), 1);
    EXPECT_EQ(platform::waitReadable(data.fds[0], 0), Readiness::Readable);

    Pipe silent;
    EXPECT_EQ(platform::waitReadable(silent.fds[0], 20), Readiness::TimedOut);

    Pipe hungUp;
    hungUp.closeWrite();
    EXPECT_EQ(platform::waitReadable(hungUp.fds[0], 1000), Readiness::Gone);

    // Duplicating and closing yields a number that was valid a moment ago and now has no open file
    // behind it.
    int notOpen = ::dup(silent.fds[0]);
    ASSERT_GE(notOpen, 0);
    ::close(notOpen);
    EXPECT_EQ(platform::waitReadable(notOpen, 1000), Readiness::Gone);
}

TEST(DescriptorIo, WaitReadableWaitsItsTimeThroughASignal) {
    InterruptingSignal handler;
    Pipe pipe;
    const pthread_t waiter = ::pthread_self();
    std::thread signaller([&] {
        std::this_thread::sleep_for(30ms);
        ::pthread_kill(waiter, SIGUSR1);
    });
    auto start = std::chrono::steady_clock::now();
    // The signal comes about 30 ms into a wait of 200 ms. A wait that gave up there would miss the
    // lower bound of 190 ms by far.
    platform::Readiness got = platform::waitReadable(pipe.fds[0], 200);
    auto waited = std::chrono::steady_clock::now() - start;
    signaller.join();
    EXPECT_EQ(got, platform::Readiness::TimedOut);  // the signal is neither input nor an error
    EXPECT_GE(waited, 190ms);                       // and did not cut the wait short
}

}  // namespace

namespace {

// Runs `body` in a child process; 128 + the signal that ended it, or its exit code.
int endOf(const std::function<void()>& body) {
    pid_t pid = ::fork();
    // The child leaves through _exit, so neither exit handlers nor destructors of objects copied
    // from the parent run in it. A body that returns normally counts as 0.
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // SIGINT is 2, so a child ended by it gives 130; one that calls _exit(3) gives 3.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace

TEST(DescriptorIo, AnEndingSignalRemovesTheTemporaryFilesInFlight) {
    // Each signal ends its process, so each gets a child and a directory of its own.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        testsupport::TempDir dir;
        dir.write("READ.ME", "stays");
        int ended = endOf([&] {
            auto beside = platform::createTemporaryBeside(dir.file("AO-13.SAT"));
            // One made under a name of its own, and one already renamed into place.
            int fd = ::open(dir.file("FONTS.$$$").c_str(), O_CREAT | O_WRONLY, 0644);
            // This file was opened directly, so it has to be registered by hand to be removed with
            // the others.
            platform::rememberTemporary(dir.file("FONTS.$$$"));
            auto done = platform::createTemporaryBeside(dir.file("UO-11.SAT"));
            // And one the program keeps on purpose.
            auto kept = platform::createTemporaryBeside(dir.file("KEPT"));
            if (!beside || fd < 0 || !done || !kept)
                ::_exit(3);
            ::rename(done->path.c_str(), dir.file("UO-11.SAT").c_str());
            // Taken off the list of files to remove, this one must outlive the signal.
            platform::forgetTemporary(kept->path);
            ::raise(sig);
            ::_exit(4);  // not reached: the signal ends the process
        });
        EXPECT_EQ(ended, 128 + sig);
        auto left = dir.list();
        // Of the five files, the two unfinished temporaries are gone. The renamed one stays
        // because its temporary name no longer leads to it. The comparison by position relies on a
        // sorted list, in which the leading dot puts .KEPT first.
        ASSERT_EQ(left.size(), 3u) << sig;
        EXPECT_EQ(left[0].rfind(".KEPT.", 0), 0u) << left[0];
        EXPECT_EQ(std::vector<std::string>(left.begin() + 1, left.end()),
                  (std::vector<std::string>{"READ.ME", "UO-11.SAT"}))
            << sig;
    }
}

// Both dispositions are set before the first temporary file is made, so creating it must leave
// alone whatever it finds in place. The exit codes tell the outcomes apart: 3 for no file, 5 for a
// file lost at SIGHUP, 6 for a SIGTERM that ran no handler, 7 for success.
TEST(DescriptorIo, ASignalIgnoredOrHandledByTheProgramStaysSo) {
    testsupport::TempDir dir;
    int ended = endOf([&] {
        ::signal(SIGHUP, SIG_IGN);
        struct sigaction own {};
        own.sa_handler = [](int) { ::_exit(7); };
        sigemptyset(&own.sa_mask);
        ::sigaction(SIGTERM, &own, nullptr);
        auto temp = platform::createTemporaryBeside(dir.file("AO-13.SAT"));
        if (!temp)
            ::_exit(3);
        ::raise(SIGHUP);  // ignored: the file stays
        if (::access(temp->path.c_str(), F_OK) != 0)
            ::_exit(5);
        ::raise(SIGTERM);  // the program's own handler runs
        ::_exit(6);
    });
    // The own handler exits with 7 and leaves the file, as the program wants it.
    EXPECT_EQ(ended, 7);
    // The one entry is the temporary file, which the program's own handler did not remove.
    EXPECT_EQ(dir.list().size(), 1u);
}
