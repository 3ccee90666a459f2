// The programs that replace a file (bahnkonv, lagekor, pakker) given a data
// set or resource file that is a symbolic link: the file the link names gets
// the new content and the link stays a link.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;

// Runs three file-rewriting programs in temporary directories where the file to be replaced is
// reached through symbolic links. Each test builds the links with symlink(), starts the program
// through run(), then checks the exit status, the link text through linkTarget() and the directory
// listing. Where replacement should succeed, the content behind the link is checked too. The last
// test covers links that name each other and so lead to no file.
const std::string crlf = "\r\n";

// Reads the link itself without following it, so it also works on dangling or circular links.
// readlink() adds no terminating null, hence the explicit length. A missing name or a regular file
// gives an empty string, so a link overwritten by a plain file fails the comparison with its
// target.
std::string linkTarget(const TempDir& dir, const std::string& name) {
    char target[PATH_MAX];
    ssize_t n = ::readlink(dir.file(name).c_str(), target, sizeof target);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

RunResult run(const std::string& program, const TempDir& dir, std::vector<std::string> args,
              const std::string& input = {}) {
    RunOptions options;
    options.args = std::move(args);
    options.stdinText = input;
    return runProgram(programPath(program), dir.path(), options);
}

const std::string bulletin =
    "OSCAR 13\r\n"
    "1 19216U 88051B   91  1.12345678 -.00000130  00000-0  10000-3 0  1234\r\n"
    "2 19216  57.1234 120.4567 7128000 200.1234  10.5678  2.09712345 12345\r\n";

struct LinkCase {
    const char* what;
    // Listed from the name the program meets first to the last hop; relative targets resolve from
    // the directory holding the link.
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    std::string target;                                      // the file finally named
};

TEST(ReplaceThroughLinks, BahnkonvWritesTheFileALinkNames) {
    // What bahnkonv writes where no link stands: the content each target must get.
    TempDir plain;
    plain.write("b.tle", bulletin);
    ASSERT_EQ(run("bahnkonv", plain, {"b.tle"}).exitStatus, 0);
    const std::string expected = plain.read("OSCAR13.SAT");
    // Guards the reference itself: an empty or nameless result here would make the later
    // comparisons worthless.
    ASSERT_NE(expected.find("SATELLITE:        OSCAR13\r\n"), std::string::npos);

    const std::vector<LinkCase> cases = {
        {"a relative link into a subdirectory",
         {{"OSCAR13.SAT", "store/oscar13.sat"}},
         "store/oscar13.sat"},
        {"a link in another letter case, to a link",
         {{"oscar13.sat", "hop.sat"}, {"hop.sat", "store/O13.SAT"}},
         "store/O13.SAT"},
        {"a link to a file not yet there", {{"OSCAR13.SAT", "store/new.sat"}}, "store/new.sat"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.file("store").c_str(), 0755), 0);
        dir.write("b.tle", bulletin);
        // An old file without a name line or AA and DA lines: nothing of it is kept.
        if (c.target != "store/new.sat")
            dir.write(c.target, "");
        // symlink() does not check its target, so the link to store/new.sat dangles until bahnkonv
        // creates the file.
        for (const auto& [name, to] : c.links)
            ASSERT_EQ(::symlink(to.c_str(), dir.file(name).c_str()), 0);
        auto r = run("bahnkonv", dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 0) << c.what << r.err;
        // Every hop is checked, so in the chained case hop.sat must survive as well as
        // oscar13.sat.
        for (const auto& [name, to] : c.links) EXPECT_EQ(linkTarget(dir, name), to) << c.what;
        EXPECT_EQ(dir.read(c.target), expected) << c.what;
        // No temporary file left anywhere.
        std::vector<std::string> top = {"OSCAR13.SAT", "b.tle", "store"};
        // Only the chained case has two links. Its first link is in lower case, so an extra
        // OSCAR13.SAT beside it would show here as a failure.
        if (c.links.size() == 2)
            top = {"b.tle", "hop.sat", "oscar13.sat", "store"};
        EXPECT_EQ(dir.list(), top) << c.what;
    }
}

TEST(ReplaceThroughLinks, LagekorWritesTheFileALinkNames) {
    std::string head;
    for (const char* line :
         {"SATELLITE:        OSCAR13", "EPOCH TIME:       91053.50000000",
          "INCLINATION:      57.0000", "RA OF NODE:       100.0000", "ECCENTRICITY:     0.7000000",
          "ARG OF PERIGEE:   180.0000", "MEAN ANOMALY:     10.5678", "MEAN MOTION:      2.05000000",
          "DECAY RATE:       -0.00000130", "EPOCH REV:        1234"})
        head += std::string(line) + crlf;
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("store").c_str(), 0755), 0);
    // The old angles, 10 and 5, differ from the zeros entered below, so an untouched file cannot
    // pass.
    dir.write("store/real.sat", head + "ALON:             10.000\r\nALAT:             5.000\r\n");
    ASSERT_EQ(::symlink("store/real.sat", dir.file("OSCAR.SAT").c_str()), 0);
    // At the epoch, the axis to perigee at the descending node: AA 280, DA 0.
    auto r = run("lagekor", dir, {"oscar"}, "0\n0\n22\n2\n91\n12\n");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(linkTarget(dir, "OSCAR.SAT"), "store/real.sat");
    // The orbital lines must come back byte for byte, with the new angles after them.
    EXPECT_EQ(dir.read("store/real.sat"), head +
                                              "ALON:             0.000\r\n"
                                              "ALAT:             0.000\r\n"
                                              "AA:               280.000\r\n"
                                              "DA:               0.000\r\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"OSCAR.SAT", "store"}));
}

TEST(ReplaceThroughLinks, PakkerDeletesInTheFileALinkNames) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("store").c_str(), 0755), 0);
    const std::string sample = readFile(sourcePath("tests/fixtures/resource/sample.res"));
    dir.write("store/fonts.res", sample);
    ASSERT_EQ(::symlink("store/fonts.res", dir.file("FONTS.RES").c_str()), 0);
    auto r = run("pakker", dir, {"fonts", "/D", "/TFONT", "/N0"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Resource type:FONT - number 0 deleted\n"), std::string::npos) << r.out;
    EXPECT_EQ(linkTarget(dir, "FONTS.RES"), "store/fonts.res");
    std::string after = dir.read("store/fonts.res");
    // Read through the real path, so the shrinking shows that the deletion reached the target and
    // not a copy put in place of the link.
    EXPECT_LT(after.size(), sample.size());
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "store"}));
}

TEST(ReplaceThroughLinks, ACircleOfLinksIsNotReplaced) {
    TempDir dir;
    dir.write("b.tle", bulletin);
    // Neither name ever reaches a regular file: OSCAR13.SAT leads to LOOP.SAT, which leads back.
    ASSERT_EQ(::symlink("LOOP.SAT", dir.file("OSCAR13.SAT").c_str()), 0);
    ASSERT_EQ(::symlink("OSCAR13.SAT", dir.file("LOOP.SAT").c_str()), 0);
    auto r = run("bahnkonv", dir, {"b.tle"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(linkTarget(dir, "OSCAR13.SAT"), "LOOP.SAT");
    // Just the two links and the input remain, so the failed run must leave no partial output
    // behind.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"LOOP.SAT", "OSCAR13.SAT", "b.tle"}));
}

}  // namespace
