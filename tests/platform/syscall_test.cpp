/*
 * Checks the descriptor helpers and the steps of replacing a file against real files, FIFOs and
 * directories in a temporary directory. A replacement goes from beginReplace, which gives the path
 * and descriptor of a temporary file, through writing and closing that descriptor, to
 * finishReplace, which puts the file at its final name. When that last step fails, the temporary
 * file stays and the caller has to remove it. Several tests also pin errno, so it is read before
 * another call can change it.
 */
#include "platform/syscall.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/fdio.hpp"
#include "platform/textfile.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace std::chrono_literals;

void noteSignal(int) {}

// F_GETFD gives -1 for a bad descriptor, so a failed open counts as not closing on exec instead of
// passing by its set bits.
bool closesOnExec(int fd) {
    int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

// A failed stat gives 0xFFFF, which no mode masked with 07777 can equal, so a missing file never
// matches an expected mode.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

TEST(SystemCalls, AnOpenOutlastsASignalAndClosesOnExec) {
    // A FIFO opened for writing waits for a reader; a signal that comes in
    // that wait, from a handler without SA_RESTART, must not end the open.
    struct sigaction action {
    }, old{};
    // The empty braces leave sa_flags at 0, so SA_RESTART is off and the kernel ends the waiting
    // open with EINTR.
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, &old);
    testsupport::TempDir dir;
    const std::string fifo = dir.file("PORT");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pthread_t opener = ::pthread_self();
    int readEnd = -1;
    std::thread reader([&] {
        std::this_thread::sleep_for(50ms);
        ::pthread_kill(opener, SIGUSR1);
        std::this_thread::sleep_for(100ms);
        // O_NONBLOCK lets the read end open even when no writer is waiting, so if the open under
        // test gave up at the signal, this thread still ends and join() returns.
        readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    });
    int fd = platform::openDescriptor(fifo, O_WRONLY);
    // Saved at once, because join() and sigaction() may change errno before the failure message is
    // printed.
    int why = errno;
    reader.join();
    ::sigaction(SIGUSR1, &old, nullptr);
    EXPECT_GE(fd, 0) << "errno " << why;
    EXPECT_TRUE(closesOnExec(fd));
    ::close(fd);
    ::close(readEnd);
}

TEST(SystemCalls, EveryDescriptorOpenedClosesOnExec) {
    testsupport::TempDir dir;
    dir.write("AO-13.SAT", "x");
    int plain = platform::openDescriptor(dir.file("AO-13.SAT"), O_RDONLY);
    int reading = platform::openForReading(dir.file("AO-13.SAT"));
    auto temporary = platform::beginReplace(dir.file("AO-13.SAT"));
    ASSERT_GE(plain, 0);
    ASSERT_GE(reading, 0);
    ASSERT_TRUE(temporary.has_value());
    EXPECT_TRUE(closesOnExec(plain));
    EXPECT_TRUE(closesOnExec(reading));
    EXPECT_TRUE(closesOnExec(temporary->fd));
    EXPECT_TRUE(platform::closeDescriptor(plain));
    EXPECT_TRUE(platform::closeDescriptor(reading));
    EXPECT_TRUE(platform::closeDescriptor(temporary->fd));
    // This relies on no descriptor being opened since the first close; otherwise the number could
    // be in use again and the second close would succeed.
    EXPECT_FALSE(platform::closeDescriptor(plain));  // gone already: EBADF
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(platform::removeName(temporary->path));
    EXPECT_FALSE(platform::removeName(temporary->path));
    EXPECT_EQ(errno, ENOENT);
}

TEST(Replace, OnlyAMissingOrAWritableRegularFileIsReplaced) {
    testsupport::TempDir dir;
    dir.write("plain.sat", "x");
    dir.write("locked.sat", "x");
    ::chmod(dir.file("locked.sat").c_str(), 0444);
    ::mkdir(dir.file("folder.sat").c_str(), 0755);
    ::mkfifo(dir.file("pipe.sat").c_str(), 0600);
    struct Case {
        const char* name;
        bool replaceable;
    } cases[] = {
        {"missing.sat", true}, {"plain.sat", true}, {"locked.sat", false},  // even for root
        {"folder.sat", false}, {"pipe.sat", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::replaceable(dir.file(c.name)), c.replaceable) << c.name;
}

TEST(Replace, TheNewFileTakesTheOldOnesBitsOrThoseOfANewFile) {
    testsupport::TempDir dir;
    dir.write("OLD.SAT", "old");
    ::chmod(dir.file("OLD.SAT").c_str(), 0604);
    // The umask is changed only around the two beginReplace calls, so the bits of a new file have
    // to be settled there and not in finishReplace. The old file's 0604 differs from the 0640 that
    // this umask gives, which shows which source each result came from.
    mode_t saved = ::umask(027);
    auto forOld = platform::beginReplace(dir.file("OLD.SAT"));
    auto forNew = platform::beginReplace(dir.file("NEW.SAT"));
    ::umask(saved);
    ASSERT_TRUE(forOld && forNew);
    EXPECT_EQ(modeOf(forOld->path), 0640u);  // 0666 less the umask, not mkstemp's 0600
    ASSERT_EQ(platform::writeAll(forOld->fd, "new", 3).count, 3u);
    ASSERT_TRUE(platform::closeDescriptor(forOld->fd));
    ASSERT_TRUE(platform::closeDescriptor(forNew->fd));

    EXPECT_TRUE(platform::finishReplace(forOld->path, dir.file("OLD.SAT")));
    EXPECT_EQ(dir.read("OLD.SAT"), "new");
    EXPECT_EQ(modeOf(dir.file("OLD.SAT")), 0604u);
    // exists() takes a name relative to the directory, so the directory's path and the slash are
    // cut off the front.
    EXPECT_FALSE(dir.exists(forOld->path.substr(dir.path().size() + 1)));
    EXPECT_TRUE(platform::finishReplace(forNew->path, dir.file("NEW.SAT")));
    EXPECT_EQ(modeOf(dir.file("NEW.SAT")), 0640u);
}

TEST(Replace, AFailedRenameLeavesBothFilesAndSaysWhy) {
    testsupport::TempDir dir;
    ::mkdir(dir.file("DATA.SAT").c_str(), 0755);
    dir.write("DATA.SAT/inside", "kept");
    // beginReplace succeeds although a directory has the name; the conflict only shows at the
    // rename, which cannot put a file over a directory.
    auto temporary = platform::beginReplace(dir.file("DATA.SAT"));
    ASSERT_TRUE(temporary.has_value());
    platform::closeDescriptor(temporary->fd);
    errno = 0;
    EXPECT_FALSE(platform::finishReplace(temporary->path, dir.file("DATA.SAT")));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(dir.read("DATA.SAT/inside"), "kept");
    EXPECT_TRUE(platform::removeName(temporary->path));  // still there for the caller
}

// A caller that reports why a file was not written reads errno after the
// commit: a refusal sets none, a failure of the system keeps its own.
TEST(Replace, ACommitThatFailsLeavesErrnoSayingWhy) {
    testsupport::TempDir dir;
    dir.write("locked.sat", "old");
    ::chmod(dir.file("locked.sat").c_str(), 0444);
    ::mkdir(dir.file("folder.sat").c_str(), 0755);
    struct Case {
        const char* name;
        int errorNumber;
    } cases[] = {
        {"locked.sat", 0},
        {"folder.sat", 0},
        {"nowhere/new.sat", ENOENT},
    };
    for (const Case& c : cases) {
        platform::FileReplacer file(dir.file(c.name), platform::FileReplacer::asGiven);
        file.write("new");
        // Cleared after write(), so the 0 expected for a refusal shows that commit() itself left
        // errno alone.
        errno = 0;
        EXPECT_FALSE(file.commit()) << c.name;
        EXPECT_EQ(errno, c.errorNumber) << c.name;
    }
    EXPECT_EQ(dir.read("locked.sat"), "old");
    // The two entries are locked.sat and folder.sat; the directory nowhere is not created by the
    // attempt.
    EXPECT_EQ(dir.list().size(), 2u);  // no temporary file left beside them
}

}  // namespace
