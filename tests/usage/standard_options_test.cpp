// --help and --version as the only argument, for the four programs that
// take them; any other argument keeps its old meaning.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;

RunResult run(const TempDir& dir, const std::string& program, std::vector<std::string> args,
              const std::string& stdoutPath = {}) {
    RunOptions options;
    options.args = std::move(args);
    options.env["LC_ALL"] = "C.UTF-8";
    options.stdoutPath = stdoutPath;
    return runProgram(programPath(program), dir.path(), options);
}

struct VersionCase {
    const char* program;
    const char* expected;
};

// Name, the kit's version (the project's, 1.3) and the licence line; the
// resource tool speaks English.
const VersionCase versionCases[] = {
    {"bahnkonv",
     "bahnkonv (Zelkora-Kit) 1.3\nFreie Software unter der MIT-Lizenz, ohne jede "
     "Gewähr.\n"},
    {"lagekor",
     "lagekor (Zelkora-Kit) 1.3\nFreie Software unter der MIT-Lizenz, ohne jede "
     "Gewähr.\n"},
    {"velka", "velka (Zelkora-Kit) 1.3\nFreie Software unter der MIT-Lizenz, ohne jede Gewähr.\n"},
    {"pakker",
     "pakker (Zelkora kit) 1.3\nFree software under the MIT licence, without any warranty.\n"},
};

TEST(StandardOptions, VersionNamesProgramKitVersionAndLicence) {
    for (const auto& c : versionCases) {
        TempDir dir;
        RunResult r = run(dir, c.program, {"--version"});
        EXPECT_EQ(r.exitStatus, 0) << c.program;
        EXPECT_EQ(r.out, c.expected) << c.program;
        EXPECT_EQ(r.err, "") << c.program;
        EXPECT_TRUE(dir.list().empty()) << c.program << " wrote a file";
    }
}

// The converter and the resource tool print their help text without an
// argument; --help prints the same. lagekor's help follows its banner there.
TEST(StandardOptions, HelpIsTheProgramsOwnHelpText) {
    const std::pair<const char*, const char*> ownHelp[] = {
        {"bahnkonv", "\n   Syntax:   bahnkonv <Quelldatei>\n"},
        {"pakker", "\nArguments:\tpath to resource file\n"},
    };
    for (const auto& [program, line] : ownHelp) {
        TempDir dir;
        RunResult plain = run(dir, program, {});
        RunResult help = run(dir, program, {"--help"});
        EXPECT_EQ(help.exitStatus, 0) << program;
        EXPECT_EQ(help.out, plain.out) << program;
        EXPECT_NE(help.out.find(line), std::string::npos) << program << ": " << help.out;
    }
    TempDir dir;
    RunResult lagekor = run(dir, "lagekor", {"--help"});
    EXPECT_EQ(lagekor.exitStatus, 0);
    EXPECT_EQ(
        lagekor.out.rfind(" LAGEKOR dient zur Transformation von aLON und aLAT auf beliebige\n", 0),
        0u)
        << lagekor.out;
    EXPECT_NE(lagekor.out.find("\n   LAGEKOR <name(.SAT)>\n"), std::string::npos);
    // Without argument the same help text stands below the banner.
    RunResult plain = run(dir, "lagekor", {});
    EXPECT_NE(plain.out.find(lagekor.out), std::string::npos) << plain.out;

    RunResult velka = run(dir, "velka", {"--help"});
    EXPECT_EQ(velka.exitStatus, 0);
    EXPECT_EQ(velka.out.rfind("Aufruf: velka ", 0), 0u) << velka.out;
    EXPECT_NE(velka.out.find("\n        velka <Satellit>  "), std::string::npos) << velka.out;
}

struct OldMeaningCase {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* expectedOut;  // empty: only the status is checked
};

// Only "--help" or "--version" alone, spelled exactly, is answered; any
// other argument of bahnkonv names a source file (not found: status 1).
const OldMeaningCase oldMeaningCases[] = {
    {"bahnkonv", {"--help", "x"}, 1, "File --help nicht gefunden\n"},
    {"bahnkonv", {"--HELP"}, 1, "File --HELP nicht gefunden\n"},
    {"bahnkonv", {"-h"}, 1, "File -h nicht gefunden\n"},
    {"pakker",
     {"--version", "/L"},
     1,
     "PAKKER version 1.3 - Zelkora kit, free software under the MIT licence\n"
     "----------------------------------------------------------------------\n"
     "Error opening --VERSION.RES\n"},  // the name taken whole; a list that failed
    {"pakker",
     {"--help", "/X"},
     0,
     "PAKKER version 1.3 - Zelkora kit, free software under the MIT licence\n"
     "----------------------------------------------------------------------\n"
     "Nothing to do.\n"},
    // Every argument that names no slot gives the tracker's info listing.
    {"zelkomp",
     {"--help"},
     0,
     "\nInfos zu Zelkora-Kompakt v1.3:     (c) Zelkora-Projekt, MIT-Lizenz\n\n"
     "Satellit 1 ist Velka Oscar 13\n\nSyntax: ZELKOMP <Satellit>\n\n"},
    {"zelkomp",
     {"--version"},
     0,
     "\nInfos zu Zelkora-Kompakt v1.3:     (c) Zelkora-Projekt, MIT-Lizenz\n\n"
     "Satellit 1 ist Velka Oscar 13\n\nSyntax: ZELKOMP <Satellit>\n\n"},
    // Two arguments: lagekor's help below its banner, as before.
    {"lagekor", {"--version", "x"}, 0, ""},
    // An argument velka cannot take: its usage line, status 2.
    {"velka", {"--versions"}, 2, ""},
};

TEST(StandardOptions, EveryOtherArgumentKeepsItsMeaning) {
    for (const auto& c : oldMeaningCases) {
        TempDir dir;
        RunResult r = run(dir, c.program, c.args);
        std::string what = std::string(c.program) + " " + c.args[0];
        EXPECT_EQ(r.exitStatus, c.status) << what;
        if (*c.expectedOut) {
            EXPECT_EQ(r.out, c.expectedOut) << what;
        }
        EXPECT_EQ(r.out.find("(Zelkora"), std::string::npos) << what << ": " << r.out;
    }
}

TEST(StandardOptions, AFailedWriteIsNoSuccess) {
    for (const char* program : {"bahnkonv", "lagekor", "velka", "pakker"}) {
        for (const char* option : {"--help", "--version"}) {
            TempDir dir;
            RunResult r = run(dir, program, {option}, "/dev/full");
            EXPECT_EQ(r.exitStatus, 1) << program << " " << option;
        }
    }
}

}  // namespace
