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
        // UTF-8: a character the cut would split stays out whole.
        {"\xc3\x84GYPTEN-SAT 1", "\xc3\x84GSAT1.SAT"},                // Ä G | ... S A T 1
        {"AB\xc3\x96STERREICH", "ABREICH.SAT"},                       // A B [Ö] | R E I C H
        {"TEST-SAT M\xc3\xbcNCHE", "TESNCHE.SAT"},                    // [ü] N C H E
        {"ABCDEFG\xc3\xbc\xc3\x9f", "ABCG\xc3\xbc\xc3\x9f.SAT"},      // G ü ß: five bytes whole
        {"ABCDEFGH\xe2\x82\xac", "ABCGH\xe2\x82\xac.SAT"},            // G H €
        {"ABCDEFGH\xe2\x82\xac\xe2\x82\xac", "ABC\xe2\x82\xac.SAT"},  // [€] €
        // CP437 (no UTF-8): bytes as they are, cut where they fall.
        {"AB\x99STERREICH", "AB\x99REICH.SAT"},
        {"\x8eGYPTEN-SAT 1", "\x8eGYSAT1.SAT"},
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

TEST(ExtractValueText, CutsLabelColonAndTheBlankBehindIt) {
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"INCLINATION:      56.83", "56.83"},
        {"INCLINATION: 56.83 ", "56.83"},     // a lone trailing blank goes
        {"INCLINATION: 56.83  ", "56.83  "},  // two trailing blanks stay
        // No blank behind the colon: the value starts right after it.
        {"EPOCH TIME:91053.11379", "91053.11379"},
        {"RECHTS:255", "255"},
        {"LAENGE:13.4", "13.4"},
        {"A:x", "x"},
        {"A:\t5", "5"},      // a tab there goes as the blank does
        {"A:  5", "5"},      // so do further leading blanks
        {"A:\t\t5", "\t5"},  // but only the one separator is dropped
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
