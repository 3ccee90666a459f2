/*
 * Checks reading and replacing text files under DOS rules: TextReader splits bytes into lines and
 * stops at Ctrl-Z or a byte limit, and FileReplacer collects output that reaches the target name
 * only through commit(). Each test builds its files in a fresh temporary directory and compares
 * lines, file contents or the directory listing, which also reveals leftover temporary files.
 * Cases that could hang or that need process-wide limits run in a forked child, whose exit status
 * carries the result back to the test.
 */
#include "platform/textfile.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using testsupport::TempDir;

// A failed open is reported but does not stop the helper; it then goes on to read, and the
// caller's comparison of the lines follows.
std::vector<std::string> readAll(const std::string& path) {
    platform::TextReader reader;
    EXPECT_TRUE(reader.open(path));
    std::vector<std::string> lines;
    while (auto line = reader.readLine()) lines.push_back(*line);
    EXPECT_TRUE(reader.atEnd());
    return lines;
}

TEST(TextReader, SplitsLinesByTheDosRules) {
    // A line keeps at most 255 bytes and the rest is dropped up to its line end: of these 300 the
    // last 45 vanish, and the next line read is "next", not a remainder of x's.
    const std::string longLine(300, 'x');
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},  // Linux line ends
        {"a\rb\r", {"a", "b"}},  // a lone CR ends a line too
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"a\r\nb\x1a"
         "c\r\nd",
         {"a", "b"}},  // Ctrl-Z ends the data, also inside a line
        {"\x1a"
         "abc",
         {}},
        {longLine + "\r\nnext", {std::string(255, 'x'), "next"}},
        {std::string("t\xe4st\r\n", 6), {std::string("t\xe4st", 4)}},
    };
    TempDir dir;
    // In the table, literals are split after \x1a where a letter such as c follows, because a hex
    // escape takes in every hex digit behind it. The empty file gives no line at all, while a lone
    // CR LF gives one empty line.
    for (const auto& c : cases) {
        dir.write("f.txt", c.bytes);
        EXPECT_EQ(readAll(dir.file("f.txt")), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST(TextReader, FindsNamesWithoutRegardToCaseAndRefusesDirectories) {
    TempDir dir;
    dir.write("sat.dat", "LAENGE: 8.5\r\n");
    platform::TextReader reader;
    ASSERT_TRUE(reader.open(dir.file("SAT.DAT")));
    // path() gives the name as it stands on disk, not the letter case that was asked for.
    EXPECT_EQ(reader.path(), dir.file("sat.dat"));
    EXPECT_EQ(reader.readLine(), "LAENGE: 8.5");
    EXPECT_FALSE(reader.readLine().has_value());

    ::mkdir(dir.file("sub.sat").c_str(), 0755);
    // The search does find sub.sat in its other letter case; it is refused because it is a
    // directory. The same reader object is used again after an earlier successful open.
    EXPECT_FALSE(reader.open(dir.file("SUB.SAT")));
    EXPECT_FALSE(reader.open(dir.file("missing.txt")));
}

TEST(TextReader, ReadsAcrossBufferBoundaries) {
    TempDir dir;
    std::string bytes;
    std::vector<std::string> expected;
    // This makes about 229,000 bytes in lines of 8 to 12 bytes with their ends, so the boundaries
    // of read blocks fall at varying places within lines.
    for (int i = 0; i < 20000; ++i) {
        expected.push_back("line " + std::to_string(i));
        bytes += expected.back() + "\r\n";
    }
    dir.write("big.txt", bytes);
    EXPECT_EQ(readAll(dir.file("big.txt")), expected);
}

// Runs `body` in a child process and gives its exit status, or -1 when it
// had not ended after five seconds (it hung, and is killed).
int statusInChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    // The child leaves by _exit, so destructors and exit handlers of the copied test process do
    // not run in it.
    if (pid == 0) {
        ::alarm(5);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -2;
    // Any death by a signal gives -1, a crash as well as the alarm; -2 above means that the fork
    // or the wait itself failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What stands at a name decides whether it opens, and nothing waits: a named
// pipe without a writer would hold a plain open() for good.
TEST(TextReader, OpensWithoutWaitingAndOnlyTheKindsAsked) {
    TempDir dir;
    dir.write("plain.txt", "one\r\ntwo\r\n");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("plain.txt", dir.file("link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.file("device").c_str()), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket");
    // The strict comparison leaves room for the terminating NUL, which the memcpy below copies as
    // the extra byte.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Binding creates the socket's entry in the directory, which the table then tries to open by
    // name.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    using platform::Accept;
    using platform::FileKind;
    struct Case {
        const char* name;
        Accept accept;
        bool opens;
        FileKind kind;
        std::vector<std::string> lines;
    };
    // Opening and kind are checked separately: a refused pipe or directory still reports what it
    // is. Links are followed, so link counts as a regular file and device as a device.
    const std::vector<Case> cases = {
        {"PLAIN.TXT", Accept::RegularOnly, true, FileKind::Regular, {"one", "two"}},
        {"link", Accept::RegularOnly, true, FileKind::Regular, {"one", "two"}},
        {"pipe", Accept::RegularOnly, false, FileKind::Fifo, {}},
        {"pipe", Accept::AnyKind, true, FileKind::Fifo, {}},  // no writer: empty at once
        {"folder", Accept::RegularOnly, false, FileKind::Directory, {}},
        {"folder", Accept::AnyKind, false, FileKind::Directory, {}},
        {"device", Accept::RegularOnly, false, FileKind::Device, {}},
        {"device", Accept::AnyKind, true, FileKind::Device, {}},
        {"dangling", Accept::AnyKind, false, FileKind::DanglingLink, {}},
        {"socket", Accept::AnyKind, false, FileKind::Socket, {}},
        {"missing", Accept::AnyKind, false, FileKind::Missing, {}},
    };
    for (const auto& c : cases) {
        std::string what = std::string(c.name) + (c.accept == Accept::AnyKind ? ", any" : "");
        // The child says 1 when the outcome is as expected.
        int status = statusInChild([&] {
            // A failed EXPECT in the child would not reach the parent's test result, so the child
            // compares everything itself and returns one number. The lines are read even after a
            // refused open, which must then yield none.
            platform::TextReader reader;
            bool opened = reader.open(dir.file(c.name), c.accept);
            std::vector<std::string> lines;
            while (auto line = reader.readLine()) lines.push_back(*line);
            return opened == c.opens && reader.kind() == c.kind && lines == c.lines ? 1 : 0;
        });
        EXPECT_EQ(status, 1) << what << (status == -1 ? ": hung" : "");
    }
    ::close(sock);

    // A pipe with a writer is read as it comes, when that is asked for.
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // This open waits until the parent opens the pipe for reading, and the parent's plain open
        // waits for this one, so neither side goes on alone.
        int fd = ::open(dir.file("pipe").c_str(), O_WRONLY);
        const char text[] = "from the pipe\r\n";
        // The length leaves out the literal's NUL, so 15 bytes go into the pipe.
        bool ok = fd >= 0 && ::write(fd, text, sizeof text - 1) == sizeof text - 1;
        ::_exit(ok ? 0 : 1);
    }
    // Opened for reading only once the writer has it open: else the reader
    // could see the end before the writer comes.
    int keepOpen = ::open(dir.file("pipe").c_str(), O_RDONLY);  // waits for the writer
    ASSERT_GE(keepOpen, 0);
    platform::TextReader reader;
    // The writer may have written and exited by now. keepOpen holds the pipe with its bytes until
    // the reader has its own end, so it must not be closed before this open.
    ASSERT_TRUE(reader.open(dir.file("pipe"), Accept::AnyKind));
    ::close(keepOpen);
    std::vector<std::string> lines;
    while (auto line = reader.readLine()) lines.push_back(*line);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(lines, std::vector<std::string>{"from the pipe"});

    EXPECT_EQ(platform::fileKindAt(dir.file("pipe")), FileKind::Fifo);
    EXPECT_EQ(platform::fileKindAt(dir.file("dangling")), FileKind::DanglingLink);
    EXPECT_EQ(platform::fileKindAt(dir.file("PLAIN.TXT")), FileKind::Missing);  // as given
}

TEST(TextReader, AByteLimitEndsTheDataAndSaysWhetherMoreFollows) {
    // Whether more follows depends on the byte behind the limit. With limit 3 on "a\r\nb\r\n" the
    // next byte is b, so the limit was hit; with limit 6 the file is over, and with a Ctrl-Z there
    // the data is over, so it was not.
    struct Case {
        std::string bytes;
        std::size_t limit;
        std::vector<std::string> lines;
        bool hit;
    } cases[] = {
        {"a\r\nb\r\n", 3, {"a"}, true},
        {"a\r\nb\r\n", 6, {"a", "b"}, false},  // the file ends right at the limit
        {"a\r\nb\r\n", 100, {"a", "b"}, false},
        {"a\r\n\x1a"
         "junk",
         3,
         {"a"},
         false},  // Ctrl-Z right behind the limit ends the data anyway
        {std::string(1000, 'x') + "\r\nnext\r\n", 500, {std::string(255, 'x')}, true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("f.txt", c.bytes);
        platform::TextReader reader;
        ASSERT_TRUE(reader.open(dir.file("f.txt")));
        // The limit is set after open() and before the first line is read.
        reader.limitBytes(c.limit);
        std::vector<std::string> lines;
        while (auto line = reader.readLine()) lines.push_back(*line);
        EXPECT_EQ(lines, c.lines) << c.limit << " "
                                  << testing::PrintToString(c.bytes.substr(0, 20));
        EXPECT_EQ(reader.hitByteLimit(), c.hit) << c.limit;
        EXPECT_FALSE(reader.hadError());
    }
}

TEST(FileReplacer, WritesCrLfLinesIntoANewFile) {
    TempDir dir;
    platform::FileReplacer out(dir.file("NEW.SAT"));
    out.writeLine("SATELLITE:        AO13");
    out.writeLine("EPOCH TIME:       91053.11379");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(dir.read("NEW.SAT"), "SATELLITE:        AO13\r\nEPOCH TIME:       91053.11379\r\n");
    // The listing holds just the new file, so the temporary one is gone from the directory after
    // the commit.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"NEW.SAT"});
}

TEST(FileReplacer, ReplacesTheFileOfAnyLetterCaseAndKeepsItsPermissions) {
    TempDir dir;
    dir.write("oscar13.sat", "old\r\n");
    ::chmod(dir.file("oscar13.sat").c_str(), 0640);
    platform::FileReplacer out(dir.file("OSCAR13.SAT"));
    out.writeLine("new");
    ASSERT_TRUE(out.commit());
    // The existing entry keeps its own letter case; a second file named OSCAR13.SAT beside it
    // would be a failure.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"oscar13.sat"});
    EXPECT_EQ(dir.read("oscar13.sat"), "new\r\n");
    struct stat st;
    ASSERT_EQ(::stat(dir.file("oscar13.sat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileReplacer, AFailedCommitLeavesEverythingAsItWas) {
    TempDir dir;
    // A directory where the file should go, and a missing directory.
    ::mkdir(dir.file("X.SAT").c_str(), 0755);
    platform::FileReplacer onDirectory(dir.file("X.SAT"));
    onDirectory.writeLine("data");
    EXPECT_FALSE(onDirectory.commit());
    platform::FileReplacer inMissingDir(dir.file("nowhere/Y.SAT"));
    inMissingDir.writeLine("data");
    EXPECT_FALSE(inMissingDir.commit());
    // Neither attempt may leave a temporary file or create the missing directory.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"X.SAT"});
}

TEST(FileReplacer, AWriteThatFailsPartWayKeepsTheOldFile) {
    TempDir dir;
    const std::string old = "old content\r\n";
    dir.write("A.SAT", old);
    // A child process with a 1 KiB file size limit tries to write 64 KiB.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child. The first 1024 bytes still fit, so the failure comes part way through the 64 KiB.
        // Both the signal setting and the limit stay in the child.
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        platform::FileReplacer out(dir.file("A.SAT"));
        out.write(std::string(65536, 'z'));
        ::_exit(out.commit() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 3 is the child's code for a commit that returned false; a commit that wrongly succeeded
    // would give 0.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(dir.read("A.SAT"), old);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"A.SAT"});
}

}  // namespace
