// The programs that write diagnostics to standard error, run with one of
// their output streams a pipe whose reader has gone. A closed standard error
// changes nothing: the report is printed, the files are written, the status
// is the usual one. A closed standard output is a failed write: status 1,
// not death by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using testsupport::TempDir;

struct Outcome {
    bool exited = false;  // ended by exit, not by a signal
    int status = -1;
    std::string out;  // standard output, when it went to a file
};

// Runs `program` in `dir` with the stream `closedFd` (1 or 2) a pipe without
// a reader; the other one goes to the file "stream.txt" in `dir`.
Outcome runWithClosedPipe(const std::string& program, const std::vector<std::string>& args,
                          const TempDir& dir, int closedFd) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    ::close(fds[0]);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0)
            ::_exit(125);
        int file = ::open("stream.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fds[1], closedFd);
        ::dup2(file, closedFd == 1 ? 2 : 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const char* env[] = {"LC_ALL=C", "TZ=UTC", "PATH=/usr/bin:/bin", nullptr};
        ::execve(program.c_str(), argv.data(), const_cast<char* const*>(env));
        ::_exit(127);
    }
    ::close(fds[1]);
    Outcome outcome;
    int wstatus = 0;
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid)
        return outcome;
    outcome.exited = WIFEXITED(wstatus);
    outcome.status = outcome.exited ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (closedFd == 2)
        outcome.out = dir.read("stream.txt");
    return outcome;
}

// Line 1 of the set has a wrong checksum (its last digit 0 made 8): bahnkonv
// warns on standard error and converts it all the same.
const std::string damagedSet =
    "OSCAR 7 (AO-7)\n"
    "1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  9998\n"
    "2 07530 101.6660 350.5859 0011799 260.7489 115.8236 12.53630761975916\n";

TEST(BrokenPipe, AClosedStandardErrorChangesNothing) {
    // zelkomp without SAT.DAT and with the built-in set of 1991 warns twice.
    {
        TempDir dir;
        Outcome r = runWithClosedPipe(testsupport::programPath("zelkomp"), {"1"}, dir, 2);
        EXPECT_TRUE(r.exited) << "status " << r.status;
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Satellit Velka Oscar 13 am Velka-Tag"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\nSSP-Breite   = "), std::string::npos) << r.out;
    }
    {
        TempDir dir;
        dir.write("aro.tle", damagedSet);
        Outcome r = runWithClosedPipe(testsupport::programPath("bahnkonv"), {"aro.tle"}, dir, 2);
        EXPECT_TRUE(r.exited) << "status " << r.status;
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("File OSCAO-7).SAT erzeugt"), std::string::npos) << r.out;
        EXPECT_TRUE(dir.exists("OSCAO-7).SAT"));
    }
}

TEST(BrokenPipe, AClosedStandardOutputIsAFailedWrite) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"zelkomp", {"1"}}, {"zelkomp", {}}, {"bahnkonv", {"aro.tle"}}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("aro.tle", damagedSet);
        Outcome r = runWithClosedPipe(testsupport::programPath(c.program), c.args, dir, 1);
        EXPECT_TRUE(r.exited) << c.program << ": status " << r.status;
        EXPECT_EQ(r.status, 1) << c.program;
    }
}

}  // namespace
