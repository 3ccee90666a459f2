#include "converter/converter.hpp"

#include <gtest/gtest.h>

#include "tests/support/program_runner.hpp"

namespace {

TEST(LabelIndex, FindsTheFirstLabelOfTheTableAnywhereInTheLine) {
    struct Case {
        const char* line;
        int index;
    } cases[] = {
        {"SATELLITE:        AO-13", 1},
        {"AA:               12.5", 13},
        {"DA:               -3", 14},
        {"  DA:   -3", 14},                // anywhere, not only at the start
        {"ALON:             180.000", 11},
        {"ALAT:             0.000", 12},
        {"ALON: AA: 5", 11},               // the table order decides, not the position
        {"aa:               12.5", 15},    // letter case counts
        {"AA 12.5", 15},
        {"", 15},
    };
    for (const auto& c : cases) EXPECT_EQ(converter::labelIndex(c.line), c.index) << c.line;
}

TEST(Columns, TakeOnlyWhatTheLineHolds) {
    EXPECT_EQ(converter::columns("1 07530U", 3, 7), "07530");
    EXPECT_EQ(converter::columns("1 07530U", 7, 20), "0U");
    EXPECT_EQ(converter::columns("1 07530U", 9, 20), "");
    EXPECT_EQ(converter::columns("1 07530U", 8, 8), "U");
    EXPECT_EQ(converter::columns("", 1, 3), "");
}

TEST(BlankHelpers, TurnOrDropEveryBlank) {
    EXPECT_EQ(converter::blanksToZeros("91  1.5 "), "91001.50");
    EXPECT_EQ(converter::removeBlanks(" OSCAR 13 "), "OSCAR13");
    EXPECT_EQ(converter::removeBlanks("   "), "");
}

TEST(DirectoryIndex, FindsExactNamesFirstThenAnyLetterCase) {
    testsupport::TempDir dir;
    dir.write("oscar13.sat", "a");
    dir.write("Oscar13.SAT", "b");
    dir.write("AO40.SAT", "c");
    converter::DirectoryIndex index(dir.path());
    EXPECT_EQ(index.find("AO40.SAT"), "AO40.SAT");
    EXPECT_EQ(index.find("ao40.sat"), "AO40.SAT");
    EXPECT_EQ(index.find("Oscar13.SAT"), "Oscar13.SAT");
    std::string other = index.find("OSCAR13.SAT");
    EXPECT_TRUE(other == "oscar13.sat" || other == "Oscar13.SAT") << other;
    EXPECT_EQ(index.find("UO11.SAT"), "");
    index.add("UO11.SAT");
    EXPECT_EQ(index.find("uo11.sat"), "UO11.SAT");
}

}  // namespace
