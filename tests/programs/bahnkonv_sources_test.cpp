// bahnkonv's source as users give it: a download piped in, /dev/stdin, a
// FIFO that no one writes, a bulletin cut short by a Ctrl-Z; and its help
// text on a console that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;

// Two sets of a real bulletin, with their files' names.
const std::string ao7 =
    "OSCAR 7 (AO-7)\r\n"
    "1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  9990\r\n"
    "2 07530 101.6660 350.5859 0011799 260.7489 115.8236 12.53630761975916\r\n";
// Each set is three lines long, a name line and two element lines, and the Ctrl-Z test below
// counts on that for its line numbers.
const std::string uo11 =
    "UOSAT 2 (UO-11)\r\n"
    "1 14781U 84021B   18020.70748358  .00000070  00000-0  14796-4 0  9997\r\n"
    "2 14781  97.6694  63.0532 0008022 197.3881 162.7059 14.82974769822584\r\n";
const std::string iss =
    "ISS (ZARYA)\r\n"
    "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992\r\n"
    "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614\r\n";
// Both names join the first three and the last five characters of the set's name line: "OSCAR 7
// (AO-7)" gives OSC and AO-7), "UOSAT 2 (UO-11)" gives UOS and O-11).
const std::string ao7File = "OSCAO-7).SAT";
const std::string uo11File = "UOSO-11).SAT";

RunResult inShell(const TempDir& dir, const std::string& script, const std::string& input = {}) {
    RunOptions options;
    // With bash -c, the argument after the script becomes $0. The scripts exec it, so the program
    // takes the shell's place and its exit status is the one reported.
    options.args = {"-c", script, programPath("bahnkonv")};
    options.stdinText = input;
    options.timeoutSeconds = 10;
    // It has to be bash, because one script uses <(...), which a plain POSIX sh does not offer.
    return runProgram("/bin/bash", dir.path(), options);
}

TEST(BahnkonvSources, ASourceThatOpensAsGivenIsReadAsGiven) {
    struct Case {
        const char* what;
        std::string script;  // $0 is bahnkonv
        std::string input;
    } cases[] = {
        {"a pipe from another program", "exec \"$0\" <(cat b.tle)", ""},
        {"/dev/stdin, a pipe", "exec \"$0\" /dev/stdin", ao7 + uo11},
        {"/dev/stdin, a file", "exec \"$0\" /dev/stdin <b.tle", ""},
        {"a file in the letter case given", "exec \"$0\" b.tle", ""},
        {"a file in another letter case", "exec \"$0\" B.TLE", ""},
    };
    for (const auto& c : cases) {
        // A new directory for each case, so data set files from an earlier case cannot make a
        // later one pass.
        TempDir dir;
        dir.write("b.tle", ao7 + uo11);
        auto r = inShell(dir, c.script, c.input);
        EXPECT_EQ(r.exitStatus, 0) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_NE(r.out.find("File " + ao7File + " erzeugt\n"), std::string::npos) << c.what;
        EXPECT_NE(r.out.find("File " + uo11File + " erzeugt\n"), std::string::npos) << c.what;
        // The expected list is in byte order, with upper-case names before b.tle.
        EXPECT_EQ(dir.list(), (std::vector<std::string>{ao7File, uo11File, "b.tle"})) << c.what;
    }
}

TEST(BahnkonvSources, WhatIsNoSourceIsNotFound) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("dir.tle").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.tle").c_str(), 0644), 0);
    // A source that does not open is reported on standard output, one that opens but holds no
    // elements on standard error; the exit status is 1 in both situations.
    struct Case {
        const char* what;
        std::string script;
        std::string out, err;
    } cases[] = {
        {"a missing file", "exec \"$0\" none.tle", "File none.tle nicht gefunden\n", ""},
        {"a directory", "exec \"$0\" dir.tle", "File dir.tle nicht gefunden\n", ""},
        // Nobody writes to it: it is read as empty, at once.
        {"a FIFO without a writer", "exec \"$0\" fifo.tle", "",
         "Keine Bahnelemente in fifo.tle gefunden.\n"},
    };
    for (const auto& c : cases) {
        auto r = inShell(dir, c.script);
        // A program that waited for a writer would run into the ten-second limit of inShell, so a
        // hang shows up here and not as a stuck suite.
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitStatus, 1) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"dir.tle", "fifo.tle"}));
}

TEST(BahnkonvSources, ADataSetFileThatIsAFifoIsLeftAlone) {
    TempDir dir;
    dir.write("b.tle", ao7 + uo11);
    ASSERT_EQ(::mkfifo(dir.file(ao7File).c_str(), 0644), 0);
    auto r = inShell(dir, "exec \"$0\" b.tle");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 1);
    // The program writes its umlauts as CP437 bytes: \x84 is ä, \xe1 is ß, \x94 is ö and \x81 is
    // ü. The literal is broken before "ffnen" because f is a hex digit and would become part of
    // the escape.
    EXPECT_NE(r.out.find("File " + ao7File +
                         " l\x84\xe1t sich nicht \x94"
                         "ffnen\n"),
              std::string::npos)
        << r.out;
    // One file that cannot be written does not stop the run: the second set is still written, and
    // only the exit status and the count on standard error tell of the failure.
    EXPECT_NE(r.out.find("File " + uo11File + " erzeugt\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "Fehler beim Schreiben von " + ao7File +
                         ": schreibgesch\x81tzt oder keine gew\x94hnliche Datei\n"
                         "1 Datei nicht geschrieben\n");
    struct stat st;
    // lstat looks at the name itself, so this shows that the FIFO was not replaced by a regular
    // file.
    ASSERT_EQ(::lstat(dir.file(ao7File).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(BahnkonvSources, SaysWhereACtrlZCutsTheBulletinShort) {
    const std::string ctrlZ = "\x1a";
    const std::string cutAt4 = "Datei endet bei Strg-Z in Zeile 4; der Rest wird nicht gelesen\n";
    struct Case {
        const char* what;
        std::string bulletin;
        std::string err;
        std::vector<std::string> files;
    } cases[] = {
        {"a Ctrl-Z at the end", ao7 + uo11 + ctrlZ, "", {ao7File, uo11File}},
        {"a Ctrl-Z, a line end and blanks at the end",
         ao7 + uo11 + ctrlZ + "\r\n  \r\n",
         "",
         {ao7File, uo11File}},
        {"a Ctrl-Z between two sets", ao7 + ctrlZ + uo11, cutAt4, {ao7File}},
        {"a Ctrl-Z inside the name line of the second set",
         ao7 + uo11.substr(0, 3) + ctrlZ + uo11.substr(3),
         cutAt4,
         {ao7File}},
        {"a Ctrl-Z, blanks and then data", ao7 + ctrlZ + "\r\n \r\n" + uo11, cutAt4, {ao7File}},
        {"a Ctrl-Z in line 1 after lone LFs",
         "a\nb\n" + ctrlZ + "c\n",
         "Datei endet bei Strg-Z in Zeile 3; der Rest wird nicht gelesen\n"
         "Keine Bahnelemente in b.tle gefunden.\n",
         {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.tle", c.bulletin);
        auto r = inShell(dir, "exec \"$0\" b.tle");
        EXPECT_EQ(r.err, c.err) << c.what;
        std::vector<std::string> files = c.files;
        files.push_back("b.tle");
        EXPECT_EQ(dir.list(), files) << c.what;
    }
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since it would match at every position
// and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(BahnkonvSources, FilesNotWrittenAreExplainedOncePerReasonAndCounted) {
    // What the console shows when every file is written.
    TempDir good;
    good.write("b.tle", ao7 + uo11 + iss);
    auto normal = inShell(good, "exec \"$0\" b.tle");
    ASSERT_EQ(normal.exitStatus, 0) << normal.err;

    // No file may grow (as on a full disk, every write fails), and one file is read-only.
    TempDir dir;
    dir.write("b.tle", ao7 + uo11 + iss);
    dir.write(uo11File, "old\r\n");
    ASSERT_EQ(::chmod(dir.file(uo11File).c_str(), 0444), 0);
    // An ignored signal stays ignored across exec, so writes beyond the limit of 0 fail with EFBIG
    // in the program instead of killing it.
    auto r = inShell(dir, "trap '' XFSZ; ulimit -f 0; exec \"$0\" b.tle");
    EXPECT_EQ(r.exitStatus, 1);
    // The expected output is the successful run's with each success ending swapped for the failure
    // ending, so the rest of the text must stay the same.
    EXPECT_EQ(r.out, replaced(normal.out, " erzeugt\n",
                              " l\x84\xe1t sich nicht \x94"
                              "ffnen\n"));
    // Three files fail for two reasons. The first and third sets both hit the size limit, so only
    // the first is named for it; the read-only file gets its own message, and the count still says
    // 3.
    EXPECT_EQ(r.err, "Fehler beim Schreiben von " + ao7File +
                         ": Datei gr\x94\xe1"
                         "er als erlaubt\n" +
                         "Fehler beim Schreiben von " + uo11File +
                         ": schreibgesch\x81tzt oder keine gew\x94hnliche Datei\n"
                         "3 Dateien nicht geschrieben\n");
    EXPECT_EQ(dir.read(uo11File), "old\r\n");
    // Neither empty data set files nor temporary files may remain from the failed writes.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{uo11File, "b.tle"}));
}

TEST(BahnkonvSources, TheHelpTextOnAFullConsoleEndsWithStatus1) {
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--help"}}) {
        RunOptions options;
        options.args = args;
        // Writes to /dev/full fail with ENOSPC. Buffered output may meet that error only when it
        // is flushed, so the exit status has to take the flush into account.
        options.stdoutPath = "/dev/full";
        auto r = runProgram(programPath("bahnkonv"), dir.path(), options);
        EXPECT_EQ(r.exitStatus, 1) << args.size();
    }
}

}  // namespace
