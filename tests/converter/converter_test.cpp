#include "converter/converter.hpp"

#include <gtest/gtest.h>

#include "converter/omm.hpp"
#include "tests/support/program_runner.hpp"

namespace {

// The index counts from 1, and 15, one past the fourteen labels, means that none was found. A
// label needs its colon and its capitals. Since the table is searched in order, a line that holds
// two labels gives the lower index, here 11 for ALON before 13 for AA.
TEST(LabelIndex, FindsTheFirstLabelOfTheTableAnywhereInTheLine) {
    struct Case {
        const char* line;
        int index;
    } cases[] = {
        {"SATELLITE:        AO-13", 1},
        {"AA:               12.5", 13},
        {"DA:               -3", 14},
        {"  DA:   -3", 14},  // anywhere, not only at the start
        {"ALON:             180.000", 11},
        {"ALAT:             0.000", 12},
        {"ALON: AA: 5", 11},             // the table order decides, not the position
        {"aa:               12.5", 15},  // letter case counts
        {"AA 12.5", 15},
        {"", 15},
    };
    for (const auto& c : cases) EXPECT_EQ(converter::labelIndex(c.line), c.index) << c.line;
}

// Columns count from 1 and both ends belong to the result, so 3 to 7 are five characters. A range
// that runs past the end is cut short, and one that starts behind it gives an empty text, so short
// lines need no check by the caller.
TEST(Columns, TakeOnlyWhatTheLineHolds) {
    EXPECT_EQ(converter::columns("1 07530U", 3, 7), "07530");
    EXPECT_EQ(converter::columns("1 07530U", 7, 20), "0U");
    EXPECT_EQ(converter::columns("1 07530U", 9, 20), "");
    EXPECT_EQ(converter::columns("1 07530U", 8, 8), "U");
    EXPECT_EQ(converter::columns("", 1, 3), "");
}

// blanksToZeros keeps the length, so each column stays in its place: the two blanks in "91  1.5 "
// turn day 1 into 001. removeBlanks closes the gaps instead.
TEST(BlankHelpers, TurnOrDropEveryBlank) {
    EXPECT_EQ(converter::blanksToZeros("91  1.5 "), "91001.50");
    EXPECT_EQ(converter::removeBlanks(" OSCAR 13 "), "OSCAR13");
    EXPECT_EQ(converter::removeBlanks("   "), "");
}

TEST(Checksum, IsTheLastDigitOfARealSet) {
    // ISS (ZARYA), as published: the checksums are 2 and 4.
    EXPECT_EQ(converter::checksum(
                  "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992"),
              2);
    EXPECT_EQ(converter::checksum(
                  "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614"),
              4);
    // Letters count nothing, a minus sign one: 1 + 2 + 1 (for "-") = 4.
    EXPECT_EQ(converter::checksum("1 A-B2"), 4);
}

TEST(DetectOmmForm, LooksAtTheFirstCharactersOnly) {
    using converter::OmmForm;
    // A byte order mark and blank space may come before the first telling character. A table is
    // known by its first line, which needs both a known field name and a comma; the names may
    // stand in quotes.
    struct Case {
        const char* head;
        OmmForm form;
    } cases[] = {
        {"<?xml version=\"1.0\"?><ndm>", OmmForm::Xml},
        {"\xEF\xBB\xBF\r\n  [{\"OBJECT_NAME\"", OmmForm::Json},
        {"{\"OBJECT_NAME\": 1}", OmmForm::Json},
        {"OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION\r\nISS,1998-067A", OmmForm::Csv},
        {"\"NORAD_CAT_ID\",\"EPOCH\"\n", OmmForm::Csv},
        {"ISS (ZARYA)\n1 25544U", OmmForm::None},
        {"OBJECT_NAME EPOCH\n", OmmForm::None},       // no comma: no table
        {"ISS\nOBJECT_NAME,EPOCH\n", OmmForm::None},  // only the first line counts
        {"", OmmForm::None},
    };
    for (const auto& c : cases) EXPECT_EQ(converter::detectOmmForm(c.head), c.form) << c.head;
}

// XML: every segment, however deep and with any namespace prefix, gives one
// set of its leaf elements; a leaf below a group element counts too, the
// first of equal names wins. Depth costs no stack: a document nested 200,000
// levels deep is read like any other.
TEST(ReadOmmXml, SegmentsAtAnyDepthAndTheirLeaves) {
    // The first segment holds OBJECT_NAME twice, in the metadata and again in the data, to show
    // which one stays. The second has a prefix and blanks around its value, and both must be gone
    // from the field map.
    const std::string xml =
        "<ndm><omm><body><segment><metadata><OBJECT_NAME>A</OBJECT_NAME></metadata>"
        "<data><meanElements><EPOCH>2020-01-01T00:00:00</EPOCH></meanElements>"
        "<OBJECT_NAME>B</OBJECT_NAME></data></segment></body></omm>"
        "<x:segment xmlns:x=\"urn:x\"><x:OBJECT_NAME> C </x:OBJECT_NAME></x:segment></ndm>";
    converter::OmmFile file = converter::readOmm(converter::OmmForm::Xml, xml);
    ASSERT_TRUE(file.readable) << file.error;
    // The count is asserted before the sets are indexed.
    ASSERT_EQ(file.sets.size(), 2u);
    EXPECT_EQ(file.sets[0].at("OBJECT_NAME"), "A");
    EXPECT_EQ(file.sets[0].at("EPOCH"), "2020-01-01T00:00:00");
    EXPECT_EQ(file.sets[1].at("OBJECT_NAME"), "C");

    const int depth = 200000;
    std::string deep;
    for (int i = 0; i < depth; ++i) deep += "<a>";
    deep += "<segment><OBJECT_NAME>D</OBJECT_NAME></segment>";
    for (int i = 0; i < depth; ++i) deep += "</a>";
    // The elements around the segment have names that mean nothing to an OMM, so the segment must
    // be found by its own name and not by a fixed path from the root.
    file = converter::readOmm(converter::OmmForm::Xml, deep);
    ASSERT_TRUE(file.readable) << file.error;
    ASSERT_EQ(file.sets.size(), 1u);
    EXPECT_EQ(file.sets[0].at("OBJECT_NAME"), "D");
}

// A complete set of fields without BSTAR, returned as a new map on each call, so a test may change
// or erase entries without touching another one. The values are text, as in a file, and use
// several number forms on purpose: no leading zero, and an exponent.
converter::OmmFields vanguard() {
    return {{"OBJECT_NAME", "VANGUARD 1"},
            {"EPOCH", "2020-10-13T04:52:48.472320"},
            {"MEAN_MOTION", "10.84869164"},
            {"ECCENTRICITY", ".1845686"},
            {"INCLINATION", "34.2443"},
            {"RA_OF_ASC_NODE", "225.5254"},
            {"ARG_OF_PERICENTER", "162.2516"},
            {"MEAN_ANOMALY", "205.2356"},
            {"NORAD_CAT_ID", "5"},
            {"REV_AT_EPOCH", "21814"},
            {"MEAN_MOTION_DOT", "-1.6E-7"}};
}

TEST(TwoLineTwin, PutsEachValueInItsColumns) {
    auto twin = converter::twoLineTwin(vanguard());
    ASSERT_TRUE(twin.window);
    const auto& lines = twin.window->lines;
    EXPECT_EQ(lines[0], "VANGUARD 1");
    // By hand from the fields; checksums by the modulo-10 rule.
    EXPECT_EQ(lines[1], "1 00005U          20287.20333880 -.00000016  00000-0  00000-0 0    02");
    EXPECT_EQ(lines[2], "2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149");
    EXPECT_TRUE(converter::isElementSet(lines[1], lines[2]));
}

// One step of the last decimal is 0.000864 s, so 0.000432 s is exactly half and goes up. An epoch
// 0.0001 s before midnight is about an eighth of a step short and rounds to the full day, which
// has to carry into the day and year fields. The year 2060 is refused because the digits 60 stand
// for 1960 in element sets.
TEST(TwoLineTwin, EpochToTheHundredMillionthOfADay) {
    struct Case {
        const char* epoch;
        const char* columns;  // line 1, columns 19 to 32; null: unusable
    } cases[] = {
        {"2020-10-13T04:52:48.472320", "20287.20333880"},
        {"2020-287T04:52:48.47232Z", "20287.20333880"},    // day-of-year form
        {"2018-01-20T21:33:14.841216", "18020.89808844"},  // the ISS set's epoch, 77594.841216 s
        {"2018-01-20T21:33:14.841", "18020.89808844"},     // 0.216 ms short: rounds the same
        {"2019-12-31T23:59:59.9999", "20001.00000000"},    // rounds into the next year
        {"2020-12-31T12:00:00", "20366.50000000"},         // day 366 of a leap year
        {"2021-01-01T00:00:00.000432", "21001.00000001"},  // exactly half a step: up
        {"2021-01-01T00:00:00.000431", "21001.00000000"},
        {"1999-02-28T00:00:00", "99059.00000000"},
        {"2000-02-29T00:00:00", "00060.00000000"},  // a century that is a leap year
        {"2000-12-31T00:00:00", "00366.00000000"},
        {"2020-03-01T06:00:00", "20061.25000000"},
        {"2021-12-31T00:00:00", "21365.00000000"},
        {"2021-02-29T00:00:00", nullptr},  // no leap year
        {"2021-04-31T00:00:00", nullptr},
        {"2021-12-32T00:00:00", nullptr},
        {"2021-00-10T00:00:00", nullptr},
        {"2021-06-00T00:00:00", nullptr},
        {"2021-13-01T00:00:00", nullptr},
        {"2021-01-01T24:00:00", nullptr},
        {"2021-01-01", nullptr},
        {"2021-01-01T00:00:00.", nullptr},
        {"2021-366T00:00:00", nullptr},
        {"2060-01-01T00:00:00", nullptr},  // no two-digit year for it
        {"2021-01-01T00:00:00 trailing", nullptr},
    };
    for (const auto& c : cases) {
        auto fields = vanguard();
        fields["EPOCH"] = c.epoch;
        auto twin = converter::twoLineTwin(fields);
        if (c.columns == nullptr) {
            EXPECT_FALSE(twin.window) << c.epoch;
            // The result names the field at fault, and missing stays false because EPOCH is there
            // but cannot be used.
            EXPECT_EQ(twin.field, "EPOCH") << c.epoch;
            EXPECT_FALSE(twin.missing) << c.epoch;
        } else {
            ASSERT_TRUE(twin.window) << c.epoch;
            EXPECT_EQ(converter::columns(twin.window->lines[1], 19, 32), c.columns) << c.epoch;
        }
    }
}

TEST(TwoLineTwin, RefusesValuesItsColumnsCannotHold) {
    struct Case {
        const char* field;
        const char* value;
        const char* columns;  // what the set's columns then hold; null: refused
        // The line is an index into the window, where 0 is the name, so 1 and 2 agree with the
        // usual line numbers; from and to count columns from 1.
        int line, from, to;
    } cases[] = {
        {"NORAD_CAT_ID", "100042", "A0042", 1, 3, 7},  // Alpha-5
        {"NORAD_CAT_ID", "339999", "Z9999", 2, 3, 7},
        {"NORAD_CAT_ID", "182345", "J2345", 1, 3, 7},    // I is skipped
        {"NORAD_CAT_ID", "340000", "     ", 1, 3, 7},    // beyond Alpha-5: no number
        {"REV_AT_EPOCH", "123456", "23456", 2, 64, 68},  // the last five digits
        {"REV_AT_EPOCH", "7", "    7", 2, 64, 68},
        {"MEAN_MOTION_DOT", "0.00002078", " .00002078", 1, 34, 43},
        {"MEAN_MOTION_DOT", "-0.000000004", "-.00000000", 1, 34, 43},
        {"INCLINATION", "+98.12345", " 98.1235", 2, 9,
         16},  // rounded, not cut: .12345 is above half
        {"MEAN_ANOMALY", "359.99996", "360.0000", 2, 44, 51},
        {"ECCENTRICITY", "0", "0000000", 2, 27, 33},
        {"ECCENTRICITY", "0.99999996", nullptr, 0, 0, 0},  // rounds to 1
        {"ECCENTRICITY", "-0.1", nullptr, 0, 0, 0},
        {"MEAN_MOTION_DOT", "1.0", nullptr, 0, 0, 0},
        {"MEAN_MOTION", "100", nullptr, 0, 0, 0},  // 12 characters with eight decimals
        {"INCLINATION", "1000", nullptr, 0, 0, 0},
        {"INCLINATION", "nan", nullptr, 0, 0, 0},
        {"INCLINATION", "1e999", nullptr, 0, 0, 0},
        {"INCLINATION", "34,2443", nullptr, 0, 0, 0},
        {"REV_AT_EPOCH", "12.5", nullptr, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto fields = vanguard();
        fields[c.field] = c.value;
        auto twin = converter::twoLineTwin(fields);
        if (c.columns == nullptr) {
            EXPECT_FALSE(twin.window) << c.field << " " << c.value;
            EXPECT_EQ(twin.field, c.field) << c.value;
            continue;
        }
        ASSERT_TRUE(twin.window) << c.field << " " << c.value;
        const auto& lines = twin.window->lines;
        EXPECT_EQ(converter::columns(lines[c.line], c.from, c.to), c.columns)
            << c.field << " " << c.value;
        // Index 68 is column 69. Since a changed field changes the sum, this shows that the check
        // digit is worked out from the finished line.
        EXPECT_EQ(lines[1][68] - '0', converter::checksum(lines[1]));
        EXPECT_EQ(lines[2][68] - '0', converter::checksum(lines[2]));
        EXPECT_TRUE(converter::isElementSet(lines[1], lines[2])) << c.field << " " << c.value;
    }
    auto fields = vanguard();
    // A field that is not there is reported by the same name as a bad one, and only the missing
    // flag tells the two apart.
    fields.erase("MEAN_ANOMALY");
    auto twin = converter::twoLineTwin(fields);
    EXPECT_FALSE(twin.window);
    EXPECT_TRUE(twin.missing);
    EXPECT_EQ(twin.field, "MEAN_ANOMALY");
}

TEST(CatalogueNumber, DigitsOrTheAlpha5Form) {
    struct Case {
        const char* text;
        long number;  // -1: none
    } cases[] = {
        {"00005", 5},
        {"25544", 25544},
        {"7530", 7530},
        {"A0000", 100000},
        {"a0000", 100000},
        {"H9999", 179999},
        {"J0000", 180000},
        {"N1234", 221234},
        {"P0000", 230000},
        {"Z9999", 339999},
        {"I0000", -1},
        {"O0000", -1},
        {"A000", -1},
        {"AB000", -1},
        {"A00000", -1},
        {"12a45", -1},
        {"", -1},
        {" 7530", -1},
        {"123456789", 123456789},
    };
    for (const auto& c : cases) {
        auto number = converter::catalogueNumber(c.text);
        // No catalogue number is negative, so -1 can stand for an empty result in the table.
        EXPECT_EQ(number.value_or(-1), c.number) << c.text;
    }
}

// Line 1 of the ISS set with other text in columns 54 to 61.
std::string issLine1With(const char* bstarColumns) {
    std::string line = "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992";
    // Index 53 is column 54. The text given must have exactly eight characters, or the columns
    // behind it would shift. The check digit is left as it was and need not match the new text.
    return line.replace(53, 8, bstarColumns);
}

// The five digits are decimals with an assumed point in front, so " 28098-4" is 0.28098E-4. A
// blank among the digits counts as 0, which makes "  1234-4" into 0.01234E-4, and a blank in place
// of the exponent's sign means plus. The exponent digit itself may not be blank.
TEST(BstarFromColumns, ASignFiveDigitsAndTheExponent) {
    struct Case {
        const char* columns;  // 54 to 61
        const char* text;     // null: none
    } cases[] = {
        {" 28098-4", "0.28098E-4"}, {" 38550-4", "0.38550E-4"}, {"-11606-4", "-0.11606E-4"},
        {"+12345-1", "0.12345E-1"}, {" 00000-0", "0.00000E-0"}, {" 00000+0", "0.00000E+0"},
        {" 50000+1", "0.50000E+1"}, {" 1234 -4", "0.12340E-4"}, {"  1234-4", "0.01234E-4"},
        {" 12345 4", "0.12345E+4"}, {" 1a345-4", nullptr},      {"*12345-4", nullptr},
        {" 12345-x", nullptr},      {" 12345- ", nullptr},      {" 12345*4", nullptr},
        {"        ", nullptr},
    };
    for (const auto& c : cases) {
        auto text = converter::bstarFromColumns(issLine1With(c.columns));
        EXPECT_EQ(text.value_or("none"), c.text ? c.text : "none") << c.columns;
    }
    // A line 1 that ends before column 61 gives none.
    EXPECT_FALSE(converter::bstarFromColumns(issLine1With(" 38550-4").substr(0, 60)));
    EXPECT_EQ(converter::setValues({{"ISS", issLine1With(" 38550-4"), "2 25544"}}).bstar,
              "0.38550E-4");
}

// The point moves in front of the first digit that is not zero and the exponent makes up for it:
// 2.8098e-4 becomes 0.28098E-3. Fewer than five digits are filled up with zeros, while longer ones
// are kept as given, without rounding. Zero has one form, whatever its sign or exponent. Blanks,
// commas and hexadecimal forms are refused.
TEST(BstarFromDecimal, TheDigitsAsTheOmmGivesThem) {
    struct Case {
        const char* text;
        const char* bstar;  // null: none
    } cases[] = {
        {"0.00028098", "0.28098E-3"},
        {"2.8098e-4", "0.28098E-3"},
        {"2.8098E-04", "0.28098E-3"},
        {"-.22483E-4", "-0.22483E-4"},
        {"+.22483E-4", "0.22483E-4"},
        {"0.0007853599999999999", "0.7853599999999999E-3"},
        {"0.000385500", "0.385500E-3"},  // the zeros given count
        {"1e-5", "0.10000E-4"},
        {"12.5", "0.12500E+2"},
        {"0.5", "0.50000E+0"},
        {"100", "0.10000E+3"},
        {"0", "0.00000E+0"},
        {"-0.0", "0.00000E+0"},
        {"0e7", "0.00000E+0"},
        {"1.", "0.10000E+1"},
        {"1e38", "0.10000E+39"},
        {"1.8e38", nullptr},  // beyond what the data set reader takes
        {"1e1000000", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"-", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"0.1.2", nullptr},
        {"nan", nullptr},
        {"inf", nullptr},
        {"1,5", nullptr},
        {"0x1p-4", nullptr},
        {" 0.1", nullptr},
        {"0.1234567890123456789012345678901234567", nullptr},  // a line longer than 40
    };
    for (const auto& c : cases) {
        auto text = converter::bstarFromDecimal(c.text);
        EXPECT_EQ(text.value_or("none"), c.bstar ? c.bstar : "none") << c.text;
    }
}

TEST(TwoLineTwin, CarriesTheOmmsBstarBesideItsColumns) {
    auto fields = vanguard();
    EXPECT_FALSE(converter::twoLineTwin(fields).bstar);
    EXPECT_FALSE(converter::twoLineTwin(fields).bstarUnusable);
    fields["BSTAR"] = "-.22483E-4";
    auto twin = converter::twoLineTwin(fields);
    ASSERT_TRUE(twin.window);
    EXPECT_EQ(twin.bstar, "-0.22483E-4");
    EXPECT_EQ(converter::columns(twin.window->lines[1], 54, 61), " 00000-0");
    fields["BSTAR"] = "x";
    twin = converter::twoLineTwin(fields);
    EXPECT_TRUE(twin.window);  // converted without it
    EXPECT_FALSE(twin.bstar);
    EXPECT_TRUE(twin.bstarUnusable);
}

}  // namespace
