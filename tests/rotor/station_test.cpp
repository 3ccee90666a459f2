/*
 * Checks how readStationFile turns the text of a station file into RotorSettings, including the
 * odd results for values that are malformed or too large. Most tests hand their text to readFrom,
 * which writes it as SAT.DAT in a temporary directory and returns the settings read. The table
 * tests put one line at a time into a small file and compare one setting, or all Hamlib fields,
 * with the expected value. Other tests call the reader directly, where its return value, the file
 * name, a fixture or the warning callback matters.
 */
#include "rotor/station.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using rotor::readStationFile;
using rotor::RotorSettings;
using testsupport::TempDir;

// The settings are returned by value, so they outlive the temporary directory, which is removed on
// return. EXPECT_TRUE does not stop the test: after a failed read the caller still gets the
// settings and its own checks run too.
RotorSettings readFrom(const std::string& content) {
    TempDir dir;
    dir.write("SAT.DAT", content);
    RotorSettings settings;
    EXPECT_TRUE(readStationFile(settings, dir.file("SAT.DAT")));
    return settings;
}

// The accessor gives an int whatever the setting's own type, so one table can mix checks on
// different settings; the on/off flag takes part as 1 or 0.
struct LineCase {
    std::string line;
    std::function<int(const RotorSettings&)> field;
    int expected;
};

int right(const RotorSettings& s) {
    return s.stopRight;
}
int up(const RotorSettings& s) {
    return s.stopUp;
}
int down(const RotorSettings& s) {
    return s.stopDown;
}
int angle(const RotorSettings& s) {
    return s.stopAngle;
}
int lpt(const RotorSettings& s) {
    return s.printerIndex;
}
int enabled(const RotorSettings& s) {
    return s.interfaceEnabled ? 1 : 0;
}

// Each line on its own in a file; the keyword comes first for the value
// lines, so that a key not read would show its default instead.
TEST(ReadStationFile, LinesAsTheyStandInTheFile) {
    // Halves round to the even neighbour: 127.5 gives 128, but 2.5 gives 2. The result is then cut
    // to the low bits: 300 - 256 = 44, and 65791 - 65536 = 255. For LPT, 1 is subtracted before
    // rounding: 1.5 becomes 0.5 and then index 0, where rounding first would give 2 - 1 = 1. The
    // index keeps two bits, so LPT 0 is -1 and ends as 3, and LPT 5 is 4 and ends as 0. One blank
    // after a number is accepted, two make it 0.
    const LineCase cases[] = {
        {"RECHTS: 300", right, 44},
        {"RECHTS: -1", right, 255},
        {"OBEN: 127.5", up, 128},
        {"UNTEN: 0.5", down, 0},
        {"UNTEN: 1.5", down, 2},
        {"UNTEN: 2.5", down, 2},
        {"LPT: 0", lpt, 3},
        {"LPT: 5", lpt, 0},
        {"LPT: 1.5", lpt, 0},
        {"LPT: 4", lpt, 3},
        {"RECHTS:", right, 0},  // nothing behind the colon: 0, and the key counts as seen
        {"RECHTS: ", right, 0},
        {"ANSCHLAG: 90 ", angle, 90},
        {"ANSCHLAG: 90  ", angle, 0},
        {"ANSCHLAG: 9 0", angle, 0},
        {"ANSCHLAG: -45", angle, -45},
        {"RECHTS:255", right, 255},  // no blank behind the colon: the value starts there
        {"RECHTS: abc", right, 0},
        {"OBEN: 1.275E2", up, 128},
        // Keys are compared exactly; a key not recognised leaves its default.
        {"rechts: 10", right, 255},
        {" RECHTS: 10", right, 255},
        {"RECHTS : 10", right, 255},
        {"RECHTS\t: 10", right, 255},
        // Values beyond a byte or a 16-bit word keep their low bits.
        {"RECHTS: 65791", right, 255},
        {"RECHTS: 1e30", right, 0},  // a multiple of 2^30
        {"ANSCHLAG: 40000", angle, 40000 - 65536},
        {"ANSCHLAG: -32769", angle, 32767},
    };
    for (const auto& c : cases) {
        RotorSettings settings = readFrom("VELKA\r\n" + c.line + "\r\n");
        EXPECT_EQ(c.field(settings), c.expected) << "line \"" << c.line << "\"";
    }
}

TEST(ReadStationFile, KeywordLine) {
    // Blanks are ignored wherever they stand in the keyword line, but the letters must match in
    // case and nothing else may be on the line.
    const LineCase cases[] = {
        {"VELKA", enabled, 1},    {" V E L K A ", enabled, 1}, {"   VEL KA", enabled, 1},
        {"Velka", enabled, 0},    {"velka", enabled, 0},       {"VELKA!", enabled, 0},
        {"\tVELKA", enabled, 0},   // a tab is no blank
        {"VELKA: 1", enabled, 0},  // a setting line, not the keyword
        {"", enabled, 0},
    };
    for (const auto& c : cases) {
        // The keyword candidate is the second line, after an ordinary setting line, so the keyword
        // need not open the file.
        RotorSettings settings = readFrom("LAENGE: 10.0\r\n" + c.line + "\r\n");
        EXPECT_EQ(c.field(settings), c.expected) << "line \"" << c.line << "\"";
    }
}

// The expected 255, 127, 180 and 1 differ from the 0 these settings have without the keyword, so
// they show that the defaults were really applied. The two zeros look the same either way.
TEST(ReadStationFile, KeywordAloneGivesAllSixDefaults) {
    RotorSettings settings = readFrom("LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nVELKA\r\n");
    EXPECT_TRUE(settings.interfaceEnabled);
    EXPECT_EQ(settings.stopRight, 255);
    EXPECT_EQ(settings.stopLeft, 0);
    EXPECT_EQ(settings.stopUp, 127);
    EXPECT_EQ(settings.stopDown, 0);
    EXPECT_EQ(settings.stopAngle, 180);
    EXPECT_EQ(settings.printerIndex, 1);  // LPT2, not LPT1
}

// Lines that are present are still read without the keyword: 7 and 99 arrive. The settings not
// named stay 0 instead of taking 255, 180 or printer index 1, and the interface stays off.
TEST(ReadStationFile, WithoutKeywordNoDefaultApplies) {
    RotorSettings settings = readFrom("LINKS: 7\r\nOBEN: 99\r\n");
    EXPECT_FALSE(settings.interfaceEnabled);
    EXPECT_EQ(settings.stopLeft, 7);
    EXPECT_EQ(settings.stopUp, 99);
    EXPECT_EQ(settings.stopRight, 0);
    EXPECT_EQ(settings.stopDown, 0);
    EXPECT_EQ(settings.stopAngle, 0);
    EXPECT_EQ(settings.printerIndex, 0);
}

// An empty file still counts as read, since readFrom expects true; only a file that cannot be read
// as one gives false, as in MissingFileIsAResult.
TEST(ReadStationFile, EmptyFileLeavesTheInterfaceOff) {
    RotorSettings settings = readFrom("");
    EXPECT_FALSE(settings.interfaceEnabled);
    EXPECT_EQ(settings.stopRight, 0);
    EXPECT_EQ(settings.stopAngle, 0);
}

// Five of the six numbers equal the keyword's defaults. Printer index 0 is the one that differs
// from its default of 1, so defaults alone would not pass this test.
TEST(ReadStationFile, CompleteStationFile) {
    RotorSettings settings;
    ASSERT_TRUE(readStationFile(settings, testsupport::sourcePath("tests/fixtures/rotor/SAT.DAT")));
    EXPECT_TRUE(settings.interfaceEnabled);
    EXPECT_EQ(settings.stopRight, 255);
    EXPECT_EQ(settings.stopLeft, 0);
    EXPECT_EQ(settings.stopUp, 127);
    EXPECT_EQ(settings.stopDown, 0);
    EXPECT_EQ(settings.stopAngle, 180);
    EXPECT_EQ(settings.printerIndex, 0);
}

// LF line ends, a comment line, keys in any order, the keyword in the middle.
TEST(ReadStationFile, LinuxEditedFileInAnyOrder) {
    // Each of the six numbers expected below differs from its default, so a keyword line that
    // overwrote values read before it would be noticed.
    RotorSettings settings;
    ASSERT_TRUE(
        readStationFile(settings, testsupport::sourcePath("tests/fixtures/rotor/berlin.dat")));
    EXPECT_TRUE(settings.interfaceEnabled);
    EXPECT_EQ(settings.stopRight, 10);
    EXPECT_EQ(settings.stopLeft, 240);
    EXPECT_EQ(settings.stopUp, 200);
    EXPECT_EQ(settings.stopDown, 20);
    EXPECT_EQ(settings.stopAngle, 90);
    EXPECT_EQ(settings.printerIndex, 2);
}

// The second RECHTS wins, so 20 is expected and not 10, and LPT 3 becomes index 2. The tracker's
// keys and an unknown key after the settings must leave them alone, and settings not named keep
// their defaults, 0 and 180.
TEST(ReadStationFile, LaterLineReplacesEarlierAndTrackerKeysChangeNothing) {
    RotorSettings settings = readFrom(
        "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nVELKA\r\nRECHTS: 10\r\nLPT: 3\r\n"
        "RECHTS: 20\r\nLAENGE: 99\r\nZEITZONE: 5\r\nUNBEKANNT: 3\r\n");
    EXPECT_EQ(settings.stopRight, 20);
    EXPECT_EQ(settings.printerIndex, 2);
    EXPECT_EQ(settings.stopLeft, 0);
    EXPECT_EQ(settings.stopAngle, 180);
}

TEST(ReadStationFile, CtrlZEndsTheData) {
    // The hex escape ends at the R, which is no hex digit. A key beginning with A to F at this
    // place would be swallowed into the escape, and the literal would have to be split.
    RotorSettings settings = readFrom("VELKA\r\nRECHTS: 10\r\n\x1aRECHTS: 20\r\nLINKS: 5\r\n");
    EXPECT_EQ(settings.stopRight, 10);
    EXPECT_EQ(settings.stopLeft, 0);  // after Ctrl-Z: the default
}

TEST(ReadStationFile, LoneCrEndsALine) {
    // The last line has no line end at all and must still be read: LINKS gives 5, not the default
    // 0.
    RotorSettings settings = readFrom("VELKA\rRECHTS: 10\rLINKS: 5");
    EXPECT_TRUE(settings.interfaceEnabled);
    EXPECT_EQ(settings.stopRight, 10);
    EXPECT_EQ(settings.stopLeft, 5);
}

// The file is written under a lower-case name and asked for in upper case. The value 10 differs
// from the default 255, so it must come from the file's line.
TEST(ReadStationFile, NameFoundWithoutRegardToCase) {
    TempDir dir;
    dir.write("sat.dat", "VELKA\r\nRECHTS: 10\r\n");
    RotorSettings settings;
    ASSERT_TRUE(readStationFile(settings, dir.file("SAT.DAT")));
    EXPECT_EQ(settings.stopRight, 10);
}

TEST(ReadStationFile, MissingFileIsAResult) {
    TempDir dir;
    RotorSettings settings;
    // Set beforehand so that the check after the failed read shows the reader switching it off; a
    // fresh object could not tell a reset from an untouched field.
    settings.interfaceEnabled = true;
    EXPECT_FALSE(readStationFile(settings, dir.file("SAT.DAT")));
    EXPECT_FALSE(settings.interfaceEnabled);
    ::mkdir(dir.file("SAT.DAT").c_str(), 0700);  // a directory is no station file
    EXPECT_FALSE(readStationFile(settings, dir.file("SAT.DAT")));
}

}  // namespace

namespace {

// The Hamlib keys: values kept as written; a ROTOR line gives the stop angle
// its default without the keyword line, and the interface stays off.
TEST(ReadStationFile, HamlibKeys) {
    struct Case {
        std::string name;
        std::string content;
        bool hamlib;
        std::string model, port, baud;
        bool interface;
        int stopAngle;
    };
    const Case cases[] = {
        {"daemon", "ROTOR: 2\r\nROTORPORT: 127.0.0.1:4533\r\n", true, "2", "127.0.0.1:4533", "",
         false, 180},
        {"serial", "ROTORBAUD: 9600\r\nROTORPORT: /dev/ttyUSB0\r\nROTOR: 603\r\nANSCHLAG: 0\r\n",
         true, "603", "/dev/ttyUSB0", "9600", false, 0},
        {"with the keyword too", "VELKA\r\nROTOR: 1\r\n", true, "1", "", "", true, 180},
        {"model as written", "ROTOR: abc\r\n", true, "abc", "", "", false, 180},
        {"port without ROTOR", "ROTORPORT: /dev/ttyS0\r\n", false, "", "/dev/ttyS0", "", false, 0},
        {"key in lower case", "rotor: 2\r\n", false, "", "", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RotorSettings s = readFrom(c.content);
        EXPECT_EQ(s.hamlibRotor, c.hamlib);
        EXPECT_EQ(s.rotorModelText, c.model);
        EXPECT_EQ(s.rotorPort, c.port);
        EXPECT_EQ(s.rotorBaudText, c.baud);
        EXPECT_EQ(s.interfaceEnabled, c.interface);
        EXPECT_EQ(s.stopAngle, c.stopAngle);
    }
}

// A value beyond what its key can hold, or no number, is taken as the
// reading computes it, and said. Values in force by hand: 999 - 3 * 256 = 231,
// 256 - 50 = 206, LPT 9 is index 8, whose two low bits 0 leave LPT1;
// 40000 - 65536 = -25536.
TEST(StationFile, WarnsOfValuesOutsideTheirRange) {
    struct Case {
        std::string line;
        std::string warning;  // empty: none
    };
    // The literal is cut in two because the following e is a hex digit and would otherwise be read
    // as part of the escape.
    const std::string outside = std::string("liegt au\xE1") + "erhalb von ";
    const Case cases[] = {
        {"RECHTS: 999", "SAT.DAT Zeile 2: RECHTS 999 " + outside + "0 bis 255; es gilt 231."},
        {"LINKS: -50", "SAT.DAT Zeile 2: LINKS -50 " + outside + "0 bis 255; es gilt 206."},
        {"LPT: 9", "SAT.DAT Zeile 2: LPT 9 " + outside + "1 bis 4; es gilt 1."},
        {"LPT: 0", "SAT.DAT Zeile 2: LPT 0 " + outside + "1 bis 4; es gilt 4."},
        {"ANSCHLAG: 40000",
         "SAT.DAT Zeile 2: ANSCHLAG 40000 " + outside + "-32768 bis 32767; es gilt -25536."},
        {"OBEN: 12x", "SAT.DAT Zeile 2: OBEN 12x ist keine Zahl; es gilt 0."},
        {"UNTEN: 255.4", ""},  // rounds to 255
        {"UNTEN: 255.5", "SAT.DAT Zeile 2: UNTEN 255.5 " + outside + "0 bis 255; es gilt 0."},
        {"LPT: 4", ""},
        {"ANSCHLAG: -200", ""},
        {"LAENGE: 999", ""},  // the tracker's key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        dir.write("SAT.DAT", "VELKA\r\n" + c.line + "\r\n");
        RotorSettings settings;
        std::vector<std::string> said;
        // Each warning is copied into a string, so the view passed to the callback need not stay
        // valid after the call.
        ASSERT_TRUE(readStationFile(settings, dir.file("SAT.DAT"),
                                    [&](std::string_view line) { said.emplace_back(line); }));
        // The message after the check is evaluated only when the check fails, so front() is not
        // called on an empty vector.
        if (c.warning.empty()) {
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            // Must stop the test on a wrong count, because said[0] is read next. It also skips the
            // remaining cases.
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], c.warning);
        }
    }
}

}  // namespace
