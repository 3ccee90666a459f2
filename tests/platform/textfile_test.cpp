#include "platform/textfile.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using testsupport::TempDir;

std::vector<std::string> readAll(const std::string& path) {
    platform::TextReader reader;
    EXPECT_TRUE(reader.open(path));
    std::vector<std::string> lines;
    while (auto line = reader.readLine()) lines.push_back(*line);
    EXPECT_TRUE(reader.atEnd());
    return lines;
}

TEST(TextReader, SplitsLinesByTheDosRules) {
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
    EXPECT_EQ(reader.path(), dir.file("sat.dat"));
    EXPECT_EQ(reader.readLine(), "LAENGE: 8.5");
    EXPECT_FALSE(reader.readLine().has_value());

    ::mkdir(dir.file("sub.sat").c_str(), 0755);
    EXPECT_FALSE(reader.open(dir.file("SUB.SAT")));
    EXPECT_FALSE(reader.open(dir.file("missing.txt")));
}

TEST(TextReader, ReadsAcrossBufferBoundaries) {
    TempDir dir;
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        expected.push_back("line " + std::to_string(i));
        bytes += expected.back() + "\r\n";
    }
    dir.write("big.txt", bytes);
    EXPECT_EQ(readAll(dir.file("big.txt")), expected);
}

TEST(FileReplacer, WritesCrLfLinesIntoANewFile) {
    TempDir dir;
    platform::FileReplacer out(dir.file("NEW.SAT"));
    out.writeLine("SATELLITE:        AO13");
    out.writeLine("EPOCH TIME:       91053.11379");
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(dir.read("NEW.SAT"), "SATELLITE:        AO13\r\nEPOCH TIME:       91053.11379\r\n");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"NEW.SAT"});
}

TEST(FileReplacer, ReplacesTheFileOfAnyLetterCaseAndKeepsItsPermissions) {
    TempDir dir;
    dir.write("oscar13.sat", "old\r\n");
    ::chmod(dir.file("oscar13.sat").c_str(), 0640);
    platform::FileReplacer out(dir.file("OSCAR13.SAT"));
    out.writeLine("new");
    ASSERT_TRUE(out.commit());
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
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        platform::FileReplacer out(dir.file("A.SAT"));
        out.write(std::string(65536, 'z'));
        ::_exit(out.commit() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(dir.read("A.SAT"), old);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"A.SAT"});
}

}  // namespace
