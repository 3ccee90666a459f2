#include "common/dataset.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DataSetFileName, FollowsTheNamingRule) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"OSCAR 13", "OSCAR13.SAT"},
        {"RS-10/11", "RS-10-11.SAT"},
        {"NOAA 9 WEATHER", "NOAATHER.SAT"},
        {"AO.13 A", "AO13A.SAT"},
        {"  ISS (ZARYA) ", "ISSARYA).SAT"},
        {"ab", "ab.SAT"},
        {" . . ", ".SAT"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::dataSetFileName(c.name), c.file) << c.name;
}

}  // namespace
