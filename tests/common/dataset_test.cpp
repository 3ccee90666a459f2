#include "common/dataset.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(DataSetFileName, FollowsTheNamingRule) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"OSCAR 13", "OSCAR13.SAT"},
        {"RS-10/11", "RS-10-11.SAT"},
        {"NOAA 9 WEATHER", "NOAATHER.SAT"},  // cut first, blanks dropped afterwards
        {"AO.13 A", "AO13A.SAT"},
        {"  ISS (ZARYA) ", "ISSARYA).SAT"},  // first three and last five characters stay
        {"ab", "ab.SAT"},
        {"Oscar 7", "Oscar7.SAT"},    // letter case is kept
        {"AB CDEFG", "ABCDEFG.SAT"},  // 8 characters with a blank give 7
        {" . . ", ".SAT"},
        {"", ".SAT"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::dataSetFileName(c.name), c.file) << c.name;
}

TEST(PadLabel, FillsToEighteenCharacters) {
    EXPECT_EQ(common::padLabel("AA:"), "AA:               ");
    EXPECT_EQ(common::padLabel("SATELLITE:"), "SATELLITE:        ");
    EXPECT_EQ(common::padLabel("A LABEL LONGER THAN 18"), "A LABEL LONGER THAN 18");
    for (auto label : common::dataSetLabels)
        EXPECT_EQ(common::padLabel(label).size(), 18u) << label;
}

TEST(ExtractValueText, CutsLabelColonAndOneCharacter) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"INCLINATION:      56.83", "56.83"},
        {"INCLINATION: 56.83 ", "56.83"},     // a lone trailing blank goes
        {"INCLINATION: 56.83  ", "56.83  "},  // two trailing blanks stay
        {"EPOCH TIME:91053.11379",
         "1053.11379"},  // the character after the colon is always dropped
        {"RECHTS:255", "55"},
        {"ANSCHLAG: 9 0", "9 0"},
        {"  12.5", "12.5"},   // no colon: only the blanks go
        {"A: B: C", "B: C"},  // only the first colon counts
        {"A:", ""},
        {"A: ", ""},
        {"A:  ", ""},
        {"", ""},
        {"SATELLITE:        OSCAR 13", "OSCAR 13"},
        {"SATELLITE:        OSCAR 13 ",
         "OSCAR 13 "},  // the trailing blank is not the only one left
    };
    for (const auto& c : cases) EXPECT_EQ(common::extractValueText(c.line), c.value) << c.line;
}

TEST(SettingKey, IsTheTextInFrontOfTheFirstColonAsItStands) {
    struct Case {
        const char* line;
        const char* key;  // nullptr: a keyword line, no key
    } cases[] = {
        {"ANSCHLAG: 90", "ANSCHLAG"},
        {"ROTORBEREICH: 0 450 180", "ROTORBEREICH"},
        {" ANSCHLAG: 90", " ANSCHLAG"},  // blanks stay, so the exact compare fails
        {"ANSCHLAG : 90", "ANSCHLAG "},
        {"A: B: C", "A"},
        {": 5", ""},
        {"VELKA", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto key = common::settingKey(c.line);
        if (c.key == nullptr) {
            EXPECT_FALSE(key.has_value()) << c.line;
        } else {
            ASSERT_TRUE(key.has_value()) << c.line;
            EXPECT_EQ(*key, c.key) << c.line;
        }
    }
}

TEST(RoundedLowBits, WrapsTheRoundedValueLikeARegister) {
    struct Case {
        long double value;
        unsigned bits;
        std::uint32_t expected;
    } cases[] = {
        {300, 8, 44},                            // 300 - 256
        {-1, 8, 255},                            // two's complement
        {127.5L, 8, 128},                        // half to even
        {0.5L, 8, 0},                            // half to even
        {2.5L, 8, 2},         {-0.5L, 2, 0},     // LPT 0.5 less one, rounded to -0 then 0
        {-2, 2, 2},                              // LPT -1 gives index 2
        {180, 16, 180},       {-90, 16, 65446},  // read back as int16: -90
        {65536 + 77, 16, 77}, {1e30L, 16, 0},    // a huge whole number has no low bits set
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::roundedLowBits(c.value, c.bits), c.expected) << c.value << " " << c.bits;
}

TEST(ParseNumber, AcceptsTheNumberSyntaxAndReportsTheFirstUnusedCharacter) {
    struct Case {
        const char* text;
        long double value;
        int errorPos;
    } cases[] = {
        {"56.83", 56.83L, 0},
        {"-0.0000013", -0.0000013L, 0},
        {"+3", 3, 0},
        {"   7", 7, 0},
        {".5", 0.5L, 0},
        {"5.", 5, 0},
        {"1E5", 1e5L, 0},
        {"1.5e-3", 1.5e-3L, 0},
        {"2e+2", 200, 0},
        {"91053.11379", 91053.11379L, 0},
        {"1.7e38", 1.7e38L, 0},
        {"56.83 ", 0, 6},
        {"", 0, 1},
        {" ", 0, 2},
        {"abc", 0, 1},
        {"9 0", 0, 2},
        {"1.2.3", 0, 4},
        {"-", 0, 2},
        {".", 0, 2},
        {"1e", 0, 2},  // an exponent without digits is not used
        {"1e+", 0, 2},
        {"0x10", 0, 2},
        {"1,5", 0, 2},
        {"1e39", 0, 5},  // beyond the reader's range
        {"-2e38", 0, 6},
        {"1e99999", 0, 8},
    };
    for (const auto& c : cases) {
        auto parsed = common::parseNumber(c.text);
        EXPECT_EQ(parsed.errorPos, c.errorPos) << '"' << c.text << '"';
        if (c.errorPos == 0) {
            EXPECT_EQ(parsed.value, c.value) << c.text;
        } else {
            EXPECT_EQ(parsed.value, 0) << c.text;
        }
    }
}

TEST(ParseWholeNumber, TakesSignAndDigitsOnlyWithinRange) {
    struct Case {
        const char* text;
        long long value;
        bool ok;
    } cases[] = {
        {"-1", -1, true},         {" 12", 12, true},         {"+5", 5, true},
        {"0", 0, true},           {"1.5", 0, false},         {"12 ", 0, false},
        {"", 0, false},           {"-", 0, false},           {"1e2", 0, false},
        {"32767", 32767, true},   {"-32768", -32768, true},  {"2147483647", 2147483647, true},
        {"2147483648", 0, false}, {"-2147483649", 0, false}, {"99999999999999999999999", 0, false},
    };
    for (const auto& c : cases) {
        auto parsed = common::parseWholeNumber(c.text, -2147483648LL, 2147483647LL);
        EXPECT_EQ(parsed.ok(), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(parsed.value, c.value) << c.text;
        }
    }
}

}  // namespace
