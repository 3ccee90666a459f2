#include "platform/names.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "platform/dirsearch.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using testsupport::TempDir;

TEST(Names, MatchEachComponentWithoutRegardToCase) {
    TempDir dir;
    ::mkdir(dir.file("Fonts").c_str(), 0755);
    dir.write("Fonts/main.res", "x");
    EXPECT_EQ(platform::findExisting(dir.path() + "/FONTS/MAIN.RES"), dir.file("Fonts/main.res"));
    EXPECT_EQ(platform::findExisting(dir.path() + "/fonts/Main.Res"), dir.file("Fonts/main.res"));
    EXPECT_FALSE(platform::findExisting(dir.path() + "/FONTS/OTHER.RES").has_value());
    EXPECT_FALSE(platform::findExisting(dir.path() + "/NONE/MAIN.RES").has_value());
    // A new file goes into the directory found, under the name as formed.
    EXPECT_EQ(platform::resolveForWriting(dir.path() + "/FONTS/NEW.RES"), dir.file("Fonts/NEW.RES"));
    EXPECT_EQ(platform::resolveForWriting(dir.path() + "/FONTS/MAIN.RES"), dir.file("Fonts/main.res"));
    EXPECT_FALSE(platform::resolveForWriting(dir.path() + "/NONE/NEW.RES").has_value());
}

TEST(Names, ExactMatchWinsOverOtherCases) {
    TempDir dir;
    dir.write("a.sat", "lower");
    dir.write("A.SAT", "upper");
    EXPECT_EQ(platform::findExisting(dir.file("A.SAT")), dir.file("A.SAT"));
    EXPECT_EQ(platform::findExisting(dir.file("a.sat")), dir.file("a.sat"));
}

TEST(Names, CaseFoldingIsAsciiOnly) {
    EXPECT_TRUE(platform::equalsIgnoringCase("Oscar13.SAT", "OSCAR13.sat"));
    EXPECT_FALSE(platform::equalsIgnoringCase("\x84", "\x8e"));  // CP437 ä and Ä stay distinct
    EXPECT_FALSE(platform::equalsIgnoringCase("ab", "abc"));
}

TEST(SatFileSearch, DeliversRegularVisibleSatFilesOnly) {
    TempDir dir;
    for (const char* name : {"a.SAT", "b.sat", "C.Sat", ".hidden.SAT", ".SAT", "x.SATX", "y.txt", "SAT"}) {
        dir.write(name, "x");
    }
    ::mkdir(dir.file("dir.SAT").c_str(), 0755);
    std::set<std::string> found;
    platform::SatFileSearch search(dir.path());
    while (auto name = search.next()) found.insert(*name);
    EXPECT_EQ(found, (std::set<std::string>{dir.file("a.SAT"), dir.file("b.sat"), dir.file("C.Sat")}));
}

}  // namespace
