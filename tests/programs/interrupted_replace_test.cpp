// A program that replaces a file and is ended by SIGINT, SIGTERM or SIGHUP
// while it writes the new one: it dies of that signal, as it would have, and
// leaves neither its hidden temporary file nor a changed old file behind.
// The signal comes at a point the test chooses: the preloaded write shim
// raises it in place of the k-th write to a regular file.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/fault_injection.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;

const std::string crlf = "\r\n";

const std::string bulletin =
    "OSCAR 13\r\n"
    "1 19216U 88051B   91  1.12345678 -.00000130  00000-0  10000-3 0  1234\r\n"
    "2 19216  57.1234 120.4567 7128000 200.1234  10.5678  2.09712345 12345\r\n"
    "UOSAT 2\r\n"
    "1 14781U 84021B   18020.70748358  .00000070  00000-0  14796-4 0  9997\r\n"
    "2 14781  97.6694  63.0532 0008022 197.3881 162.7059 14.82900000 12345\r\n";

std::string dataSet() {
    std::string text;
    for (const char* line :
         {"SATELLITE:        OSCAR13", "EPOCH TIME:       91053.50000000",
          "INCLINATION:      57.0000", "RA OF NODE:       100.0000", "ECCENTRICITY:     0.7000000",
          "ARG OF PERIGEE:   180.0000", "MEAN ANOMALY:     10.5678", "MEAN MOTION:      2.05000000",
          "DECAY RATE:       -0.00000130", "EPOCH REV:        1234", "ALON:             10.000",
          "ALAT:             5.000"})
        text += std::string(line) + crlf;
    return text;
}

struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    std::string input;
    long signalAtWrite;
    // The directory after the interrupted run: every regular file by name.
    DirSnapshot after;
};

TEST(InterruptedReplace, TheTemporaryFileInFlightIsRemoved) {
    const std::string oldSet = dataSet();
    const std::string sample = readFile(sourcePath("tests/fixtures/resource/sample.res"));
    const std::vector<Case> cases = {
        {"bahnkonv, the first file",
         "bahnkonv",
         {"b.tle"},
         "",
         1,
         {{"OSCAR13.SAT", oldSet}, {"b.tle", bulletin}}},
        {"bahnkonv, the second file",
         "bahnkonv",
         {"b.tle"},
         "",
         2,
         {{"b.tle", bulletin}}},  // OSCAR13.SAT is checked apart: it is new by then
        {"lagekor",
         "lagekor",
         {"oscar13"},
         "0\n0\n22\n2\n91\n12\n",
         1,
         {{"OSCAR13.SAT", oldSet}, {"b.tle", bulletin}}},
        {"pakker creating a resource file",
         "pakker",
         {"new", "/A", "/Fsample"},
         "",
         1,
         {{"OSCAR13.SAT", oldSet}, {"b.tle", bulletin}, {"sample.res", sample}}},
    };
    for (const auto& c : cases) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(sig));
            TempDir dir;
            dir.write("b.tle", bulletin);
            dir.write("OSCAR13.SAT", oldSet);
            if (std::string(c.program) == "pakker")
                dir.write("sample.res", sample);
            RunOptions options;
            options.args = c.args;
            options.stdinText = c.input;
            options.env["ZELKORA_SIGNAL_AT_WRITE"] = std::to_string(sig);
            auto r =
                runWithWriteFault(programPath(c.program), dir.path(), options, c.signalAtWrite);
            EXPECT_EQ(r.exitStatus, 128 + sig) << r.out << r.err;
            auto after = snapshot(dir.path());
            if (c.signalAtWrite == 2) {
                EXPECT_EQ(after.erase("OSCAR13.SAT"), 1u);
            }
            EXPECT_EQ(after, c.after);
            // No hidden file, nor anything that is no regular file.
            std::vector<std::string> names;
            for (const auto& [name, bytes] : c.after) names.push_back(name);
            if (c.signalAtWrite == 2)
                names.insert(names.begin(), "OSCAR13.SAT");
            EXPECT_EQ(dir.list(), names);
        }
    }
}

// A program started to ignore a signal (nohup) keeps ignoring it: the
// replace goes through.
TEST(InterruptedReplace, AnIgnoredSignalStaysIgnored) {
    TempDir dir;
    dir.write("b.tle", bulletin);
    RunOptions options;
    options.args = {"-c", "trap '' HUP; exec \"$0\" \"$@\"", programPath("bahnkonv"), "b.tle"};
    options.env["ZELKORA_SIGNAL_AT_WRITE"] = std::to_string(SIGHUP);
    auto r = runWithWriteFault("/bin/sh", dir.path(), options, 1);
    // The write the shim fails after the ignored signal: that file only is missing.
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"UOSAT2.SAT", "b.tle"}));
}

}  // namespace
