// Reading the station file and the data set files into the satellite table.
#include "tracker/station/loading.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using testsupport::TempDir;
using tracker::DataSetResult;
using tracker::ElementSet;

// The base data set (inclination 57, node 100, perigee 180) as lines without their ends.
std::vector<std::string> baseLines() {
    // The split relies on a CR LF after each line, the last one included: start then lands exactly
    // on text.size() and the loop ends. An empty file would give no lines at all.
    std::vector<std::string> lines;
    std::string text =
        testsupport::readFile(testsupport::sourcePath("tests/fixtures/tracker/test57.sat"));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        // Two characters on, past both CR and LF, so the next line begins with its own first
        // character and no stray LF.
        start = end + 2;
    }
    return lines;
}

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

DataSetResult loadText(const std::string& text, ElementSet& set, int slot = 1) {
    TempDir dir;
    dir.write("X.SAT", text);
    return tracker::loadDataSetFile(dir.file("X.SAT"), slot, set);
}

TEST(DataSetFile, BaseFixtureLoadsEveryField) {
    ElementSet set;
    // Loading has to succeed before the fields mean anything, hence ASSERT here and EXPECT below.
    // The values are compared exactly against long double literals: where long double is wider
    // than double, a value like 0.7128 that went through a double on its way would fail.
    ASSERT_EQ(tracker::loadDataSetFile(testsupport::sourcePath("tests/fixtures/tracker/test57.sat"),
                                       1, set),
              DataSetResult::Loaded);
    EXPECT_EQ(set.name, "TEST-57");
    EXPECT_EQ(set.epoch, 91053.11379L);
    EXPECT_EQ(set.inclinationDeg, 57.0L);
    EXPECT_EQ(set.raanDeg, 100.0L);
    EXPECT_EQ(set.eccentricity, 0.7128L);
    EXPECT_EQ(set.argPerigeeDeg, 180.0L);
    EXPECT_EQ(set.meanAnomalyDeg, 26.43L);
    EXPECT_EQ(set.meanMotion, 2.09704L);
    EXPECT_EQ(set.decayRate, -0.0000013L);
    EXPECT_EQ(set.epochRev, 2061);
    EXPECT_FALSE(set.attitude.has_value());  // ten lines: no attitude
}

TEST(DataSetFile, LfAndCrLfFilesReadAlike) {
    // Two sets filled from two fixtures that differ in their line ends. If the CR stayed on a
    // line, the last character of its value would no longer be a digit and the ranges and numbers
    // would be judged differently.
    ElementSet crlf, lf;
    ASSERT_EQ(tracker::loadDataSetFile(testsupport::sourcePath("tests/fixtures/tracker/ao13.sat"),
                                       1, crlf),
              DataSetResult::Loaded);
    ASSERT_EQ(tracker::loadDataSetFile(
                  testsupport::sourcePath("tests/fixtures/tracker/ao13_lf.sat"), 1, lf),
              DataSetResult::Loaded);
    EXPECT_EQ(lf.name, "AO-13-LF");
    EXPECT_EQ(crlf.inclinationDeg, lf.inclinationDeg);
    EXPECT_EQ(crlf.epochRev, lf.epochRev);
    // The file's AA and DA win over its ALON and ALAT lines.
    for (const ElementSet* set : {&lf, &crlf}) {
        // ASSERT, because the next two lines reach into the optional; the set's name in the
        // message tells which of the two files failed.
        ASSERT_TRUE(set->attitude.has_value()) << set->name;
        EXPECT_EQ(set->attitude->rightAscensionDeg, 157.869L) << set->name;
        EXPECT_EQ(set->attitude->declinationDeg, 52.896L) << set->name;
    }
}

// One line of the base file replaced (line > 0, 1-based), or lines appended
// after line 10, or the file cut to a number of lines.
struct ValueCase {
    const char* what;
    int line;                        // 1..10: replace that line; 0: keep lines 1..10
    const char* text;                // the replacement line
    std::vector<std::string> extra;  // lines after line 10
    // False stands for any result but Loaded: the test compares with Loaded alone and does not
    // tell a rejected file from one that could not be opened.
    bool loaded;
};

TEST(DataSetFile, ValueRangesAndForms) {
    // Most bounds are tried on both sides. Inclination and mean motion include their upper bound
    // (180 and 50 load, 180.01 and 50.01 do not), while eccentricity must stay below 1 and the
    // epoch below 100000. The pair without a blank after the colon guards against skipping one
    // character unseen: INCLINATION:181 would then be read as 81 and load. A line from the
    // eleventh on needs a number, but not a known label.
    const std::vector<ValueCase> cases = {
        {"epoch below 0", 2, "EPOCH TIME:       -1", {}, false},
        {"epoch 100000", 2, "EPOCH TIME:       100000", {}, false},
        {"epoch 99999.9", 2, "EPOCH TIME:       99999.9", {}, true},
        {"epoch 0", 2, "EPOCH TIME:       0", {}, true},
        {"inclination 180", 3, "INCLINATION:      180", {}, true},
        {"inclination 180.01", 3, "INCLINATION:      180.01", {}, false},
        {"inclination -0.5", 3, "INCLINATION:      -0.5", {}, false},
        {"inclination, one trailing blank", 3, "INCLINATION:      56.83 ", {}, true},
        {"inclination, two trailing blanks", 3, "INCLINATION:      56.83  ", {}, false},
        {"node 360", 4, "RA OF NODE:       360", {}, true},
        {"node 360.5", 4, "RA OF NODE:       360.5", {}, false},
        {"node beyond the reader's range", 4, "RA OF NODE:       1.8e38", {}, false},
        {"eccentricity 1", 5, "ECCENTRICITY:     1", {}, false},
        {"eccentricity 0.9999999", 5, "ECCENTRICITY:     0.9999999", {}, true},
        {"eccentricity below 0", 5, "ECCENTRICITY:     -0.1", {}, false},
        {"perigee below 0", 6, "ARG OF PERIGEE:   -0.1", {}, false},
        {"mean anomaly 361", 7, "MEAN ANOMALY:     361", {}, false},
        {"mean motion 0", 8, "MEAN MOTION:      0", {}, false},
        {"mean motion 50", 8, "MEAN MOTION:      50", {}, true},
        {"mean motion 50.01", 8, "MEAN MOTION:      50.01", {}, false},
        {"mean motion a word", 8, "MEAN MOTION:      fast", {}, false},
        {"decay rate beyond the reader's range", 9, "DECAY RATE:       2e38", {}, false},
        {"epoch rev -1", 10, "EPOCH REV:        -1", {}, false},
        {"epoch rev beyond 32 bits", 10, "EPOCH REV:        2147483648", {}, false},
        {"epoch rev 2147483647", 10, "EPOCH REV:        2147483647", {}, true},
        {"a line without a colon", 4, "100", {}, true},
        // No blank after the colon: the value is read whole, so 181 is out of range.
        {"a value with no blank after the colon", 3, "INCLINATION:181", {}, false},
        {"a value with no blank after the colon, in range", 3, "INCLINATION:81", {}, true},
        {"eleventh line empty", 0, "", {""}, false},
        {"eleventh line a comment", 0, "", {"Kommentar: neu"}, false},
        {"eleventh line a number without a label", 0, "", {"XYZ: 12"}, true},
    };
    for (const auto& c : cases) {
        auto lines = baseLines();
        if (c.line > 0)
            lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        lines.insert(lines.end(), c.extra.begin(), c.extra.end());
        ElementSet set;
        EXPECT_EQ(loadText(joinCrLf(lines), set) == DataSetResult::Loaded, c.loaded) << c.what;
    }
}

TEST(DataSetFile, ShortOrEmptyFilesAreRejected) {
    // Cuts below the ten lines a data set needs, down to none and up to one short. With 0 the file
    // exists but is empty, which counts as rejected, not as unopened.
    for (std::size_t keep : {0u, 1u, 7u, 8u, 9u}) {
        auto lines = baseLines();
        lines.resize(keep);
        ElementSet set;
        EXPECT_EQ(loadText(joinCrLf(lines), set), DataSetResult::Rejected) << keep << " lines";
    }
    ElementSet set;
    TempDir dir;
    // No such file was written to this directory. The separate result lets a caller tell a file it
    // could not read from one whose content is bad.
    EXPECT_EQ(tracker::loadDataSetFile(dir.file("NONE.SAT"), 1, set), DataSetResult::NotOpened);
}

// Values that are changed on reading instead of rejecting the file. A decay rate above 1 becomes 0
// (2 gives 0.0, 1.0 stays, -5 stays), and a revolution number loses its fraction toward zero. So
// 1234.9 gives 1234, and -0.5 gives 0 and loads, although -1 is rejected in the range test above.
TEST(DataSetFile, WholeAndReplacedValues) {
    struct Case {
        int line;
        const char* text;
        // Both expectations are given in each case: the field whose line was not replaced must
        // keep the base file's value, -0.0000013 or 2061.
        long double decay;
        int rev;
    };
    const std::vector<Case> cases = {
        {9, "DECAY RATE:       2", 0.0L, 2061},
        {9, "DECAY RATE:       1.0", 1.0L, 2061},
        {9, "DECAY RATE:       -5", -5.0L, 2061},
        {10, "EPOCH REV:        1234.9", -0.0000013L, 1234},
        {10, "EPOCH REV:        -0.5", -0.0000013L, 0},
    };
    for (const auto& c : cases) {
        auto lines = baseLines();
        lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        ElementSet set;
        // ASSERT ends the whole test at the first case that does not load, so the cases after it
        // are not tried; the replaced line in the message names the case.
        ASSERT_EQ(loadText(joinCrLf(lines), set), DataSetResult::Loaded) << c.text;
        EXPECT_EQ(set.decayRate, c.decay) << c.text;
        EXPECT_EQ(set.epochRev, c.rev) << c.text;
    }
}

TEST(DataSetFile, NameIsCutOrStandsIn) {
    auto lines = baseLines();
    // 36 characters: 26 letters and 10 digits. The expected name keeps the letters and 0 to 3,
    // which makes 30.
    lines[0] = "SATELLITE:        ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    ElementSet set;
    ASSERT_EQ(loadText(joinCrLf(lines), set), DataSetResult::Loaded);
    EXPECT_EQ(set.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");

    lines[0] = "SATELLITE:        ";
    // The same set is loaded again without being cleared, so this also shows that the name of the
    // load before is replaced.
    ASSERT_EQ(loadText(joinCrLf(lines), set, 1), DataSetResult::Loaded);
    EXPECT_EQ(set.name, "A?");
    ASSERT_EQ(loadText(joinCrLf(lines), set, 9), DataSetResult::Loaded);
    EXPECT_EQ(set.name, "I?");
}

// Attitude lines after line 10 and how they settle. The orbit: inclination 57,
// node 100, perigee 180 (at the descending node). ALON 180 points at apogee,
// at the ascending node: AA 100, DA 0. ALON 90 points 90 degrees past perigee,
// the orbit's southernmost point: AA 10, DA -57.
TEST(DataSetFile, AttitudeSettling) {
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        // The pair 0, 0 can serve as the mark for no attitude because the loader reads AA 0 with
        // DA 0 in the same way. One of the two being 0 is still an attitude, as the cases with DA
        // 90 and AA -18.57 show.
        long double aa, da;  // 0, 0: no attitude
    };
    // Each pair is checked on its own, and a value out of range zeroes both halves of its pair.
    // With AA 50, DA 181 and ALON 180, the bad DA takes AA down with it; the pair is then 0, 0, so
    // ALON derives 100 and 0 as if neither line were there. An AA or DA that is not 0 stops the
    // deriving, even when the other half is missing.
    const std::vector<Case> cases = {
        {"no attitude lines: none", {}, 0, 0},
        {"AA 0 and DA 0 say none", {"AA:               0", "DA:               0"}, 0, 0},
        {"AA 0 with DA 90 is an attitude", {"AA: 0", "DA: 90"}, 0, 90},
        {"AA -18.57 with DA 0 is an attitude", {"AA: -18.57", "DA: 0"}, -18.57L, 0},
        {"ALON and ALAT derive AA and DA",
         {"ALON:             180", "ALAT:             0"},
         100,
         0},
        {"ALON only, the south point", {"ALON:             90"}, 10, -57},
        {"only three characters are compared", {"ALONGITUDE: 180"}, 100, 0},
        {"AA and DA win over ALON and ALAT",
         {"ALON:             180", "ALAT:             0", "AA:               150",
          "DA:               40"},
         150,
         40},
        {"DA alone is kept, nothing derived",
         {"ALON:             180", "DA:               5"},
         0,
         5},
        {"AA and DA both 0 let ALON and ALAT derive",
         {"AA:               0", "DA:               0", "ALON:             180"},
         100,
         0},
        {"the last of a kind counts",
         {"AA:               10", "AA:               20", "DA: 1"},
         20,
         1},
        {"a blank before AA: makes the line ignored",
         {" AA:              10", "DA:               1"},
         0,
         1},
        {"ALAT 120 is kept (bound 180)",
         {"ALON:             180", "ALAT:             120"},
         44.543962L,
         28.142835L},
        {"ALAT 200 zeroes ALON and ALAT", {"ALON:             180", "ALAT:             200"}, 0, 0},
        {"ALAT -91 zeroes both", {"ALON:             180", "ALAT:             -91"}, 0, 0},
        {"ALON 361 zeroes both", {"ALON:             361", "ALAT:             10"}, 0, 0},
        {"DA 181 zeroes AA and DA, ALON derives", {"AA: 50", "DA: 181", "ALON: 180"}, 100, 0},
        {"AA -181 zeroes AA and DA", {"AA: -181", "DA: 10"}, 0, 0},
        {"AA -180 and DA 180 are kept", {"AA: -180", "DA: 180"}, -180, 180},
    };
    for (const auto& c : cases) {
        auto lines = baseLines();
        lines.insert(lines.end(), c.extra.begin(), c.extra.end());
        ElementSet set;
        ASSERT_EQ(loadText(joinCrLf(lines), set), DataSetResult::Loaded) << c.what;
        // Here a missing attitude is the success, and the continue keeps the checks below from
        // reaching into an empty optional.
        if (c.aa == 0 && c.da == 0) {
            EXPECT_FALSE(set.attitude.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(set.attitude.has_value()) << c.what;
        // The derived angles come out of trigonometric functions and are not exact, hence the
        // tolerance of 0.00001 degrees. EXPECT_NEAR works on double, so both sides are narrowed
        // first.
        EXPECT_NEAR(static_cast<double>(set.attitude->rightAscensionDeg), static_cast<double>(c.aa),
                    1e-5)
            << c.what;
        EXPECT_NEAR(static_cast<double>(set.attitude->declinationDeg), static_cast<double>(c.da),
                    1e-5)
            << c.what;
    }
}

// Lines after line 10 are read up to line 15 only (BSTAR and the four
// attitude lines), and no more than 64 KiB of a file: a loaded file with more
// behind it says so in its note.
TEST(DataSetFile, ReadingStopsAfterTheLinesItNeeds) {
    // The cases pick these by index: 0 ALON, 1 ALAT, 2 AA, 3 DA. Since AA and DA win over the
    // other two, a case that reads all four expects 150; the 100 derived from ALON would show that
    // the AA line was missed.
    const std::string attitude[] = {"ALON:             180", "ALAT:             0",
                                    "AA:               150", "DA:               40"};
    // Together with the ten base lines and the four attitude lines this makes exactly 15 lines,
    // the most that are read.
    const std::string bstar = "BSTAR:            0.28098E-4";
    struct Case {
        const char* what;
        std::vector<std::string> extra;  // after line 10
        DataSetResult result;
        long double aa;  // 0: no attitude
        std::string note;
        // Empty means that the file has no usable BSTAR line, which is not the same as a BSTAR of
        // 0.
        std::optional<long double> bstar;
    };
    const std::vector<Case> cases = {
        {"14 lines without BSTAR", {attitude, attitude + 4}, DataSetResult::Loaded, 150, "", {}},
        {"15 lines: BSTAR and the four",
         {bstar, attitude[0], attitude[1], attitude[2], attitude[3]},
         DataSetResult::Loaded,
         150,
         "",
         0.28098E-4L},
        {"a comment after line 15 is not read",
         {bstar, attitude[0], attitude[1], attitude[2], attitude[3], "# Lage vom Mai"},
         DataSetResult::Loaded,
         150,
         "hat mehr als 15 Zeilen",
         0.28098E-4L},
        {"an AA line after line 15 counts no more",
         {bstar, attitude[0], attitude[1], attitude[2], attitude[3], "AA:               10"},
         DataSetResult::Loaded,
         150,
         "hat mehr als 15 Zeilen",
         0.28098E-4L},
        {"an empty line 15 still rejects",
         {bstar, attitude[0], attitude[1], attitude[2], ""},
         DataSetResult::Rejected,
         0,
         "",
         {}},
        {"an AA line that is line 15 counts, BSTAR anywhere after line 10",
         {attitude[0], attitude[1], "DA:               40", bstar, "AA:               7"},
         DataSetResult::Loaded,
         7,
         "",
         0.28098E-4L},
        {"the last BSTAR line counts; a negative one without a blank after the colon",
         {bstar, "BSTAR:-0.11606E-3"},
         DataSetResult::Loaded,
         0,
         "",
         -0.11606E-3L},
        {"a BSTAR line that is no number rejects",
         {"BSTAR:            28098-4"},
         DataSetResult::Rejected,
         0,
         "",
         {}},
        {"other beginnings are passed over",
         {" BSTAR:            1", "BSTARX:           2"},
         DataSetResult::Loaded,
         0,
         "",
         {}},
    };
    for (const auto& c : cases) {
        auto lines = baseLines();
        lines.insert(lines.end(), c.extra.begin(), c.extra.end());
        TempDir dir;
        dir.write("X.SAT", joinCrLf(lines));
        ElementSet set;
        std::string reason, note;
        // The reason is streamed into the message after the call has run, so a failing case prints
        // why the file was turned down.
        EXPECT_EQ(tracker::loadDataSetFile(dir.file("X.SAT"), 1, set, &reason, &note), c.result)
            << c.what << ": " << reason;
        // After a rejection the test expects nothing of the set's fields, so they are compared for
        // loaded files alone.
        if (c.result == DataSetResult::Loaded) {
            EXPECT_EQ(set.attitude ? set.attitude->rightAscensionDeg : 0, c.aa) << c.what;
            EXPECT_EQ(set.bstarPerEarthRadius, c.bstar) << c.what;
        }
        // Compared for rejected files as well: their note has to stay empty, since the note speaks
        // of lines left unread in a file that did load.
        EXPECT_EQ(note, c.note) << c.what;
    }

    // A name line longer than 64 KiB: the file is no data set, and is not read through.
    auto lines = baseLines();
    lines[0] = "SATELLITE:        " + std::string(70000, 'x');
    TempDir dir;
    dir.write("X.SAT", joinCrLf(lines));
    ElementSet set;
    std::string reason;
    EXPECT_EQ(tracker::loadDataSetFile(dir.file("X.SAT"), 1, set, &reason),
              DataSetResult::Rejected);
    EXPECT_EQ(reason, "Zeile 2 (EPOCH TIME:) beginnt nicht in den ersten 65536 Bytes");
}

// The bytes this process has read so far, as the kernel counts them.
long long bytesReadByThisProcess() {
    // The file holds pairs of a label and a number. The rchar count grows with the bytes that read
    // calls hand over, whether they come from the disk, the cache or a hole in a file, so reading
    // a sparse file shows up in full.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    // Ends at the end of the file and also at once if it could not be opened. Both lead to the -1
    // below, which the caller must check before it takes a difference.
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

TEST(DataSetFile, AHugeFileIsNotReadThrough) {
    // 4 GiB of zero bytes, on disk as a hole: one endless line without a line end.
    TempDir dir;
    int fd = ::open(dir.file("JUNK.SAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Growing the file by truncation writes no data, so the 4 GiB take next to no room on a file
    // system that knows holes. The LL matters: 4 << 30 is 2 to the 32nd and does not fit a 32-bit
    // int.
    ASSERT_EQ(::ftruncate(fd, 4LL << 30), 0);
    ::close(fd);
    // Taken right before the load, so that the difference covers little besides the load itself.
    const long long before = bytesReadByThisProcess();
    ASSERT_GE(before, 0) << "/proc/self/io is not readable here";
    ElementSet set;
    std::string reason;
    EXPECT_EQ(tracker::loadDataSetFile(dir.file("JUNK.SAT"), 1, set, &reason),
              DataSetResult::Rejected);
    const long long read = bytesReadByThisProcess() - before;
    // 65536 is the limit on what is read of a data set file. The 4096 on top leave room for small
    // reads beside it, such as the first look at /proc/self/io, which is itself counted by the
    // time of the second.
    EXPECT_LE(read, 65536 + 4096) << "bytes read";
    EXPECT_EQ(reason, "Zeile 2 (EPOCH TIME:) beginnt nicht in den ersten 65536 Bytes");
}

// The names the directory lists, in readdir order.
std::vector<std::string> directoryOrder(const TempDir& dir) {
    // The order is up to the file system and follows neither the names nor the order of writing.
    // The table tests therefore build their expectation from the directory as it is found, and
    // must not change it between this call and the load.
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.path().c_str());
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // The directory itself and its parent are left out, but other names with a leading dot
        // stay in the list.
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(d);
    return names;
}

std::string namedSet(const std::string& name) {
    auto lines = baseLines();
    lines[0] = "SATELLITE:        " + name;
    return joinCrLf(lines);
}

TEST(SatelliteTable, ElevenFilesLoadNineInDirectoryOrder) {
    TempDir dir;
    // Two more files than the table takes, so the load has to stop at slot 9 and leave two out.
    for (int i = 0; i < 11; ++i) {
        std::string stem = "SAT" + std::to_string(i);
        dir.write(stem + ".SAT", namedSet(stem));
    }
    std::vector<std::string> expected;
    // Cuts the four characters of .SAT, which leaves the name written into the file: SAT10.SAT
    // gives SAT10.
    for (const auto& n : directoryOrder(dir)) expected.push_back(n.substr(0, n.size() - 4));
    // The first nine in directory order are the ones to be loaded; which two drop out differs from
    // one file system to another.
    expected.resize(9);

    tracker::SatelliteTable table;
    tracker::loadDataSets(table, dir.path());
    ASSERT_EQ(table.slotCount, 9);
    // Slots count from 1 and the expected names from 0, hence the slot - 1 below.
    for (int slot = 1; slot <= 9; ++slot) {
        EXPECT_EQ(table.slots[static_cast<std::size_t>(slot)].name,
                  expected[static_cast<std::size_t>(slot - 1)]);
    }
}

TEST(SatelliteTable, RejectedFilesGiveTheirSlotToTheNext) {
    TempDir dir;
    auto bad = baseLines();
    bad[4] = "ECCENTRICITY:     1";
    dir.write("BAD1.SAT", joinCrLf(bad));
    dir.write("GOOD1.SAT", namedSet("GOOD1"));
    dir.write("BAD2.SAT", joinCrLf(bad));
    dir.write("GOOD2.sat", namedSet("GOOD2"));  // any letter case of .SAT
    dir.write("BLANK.SAT", namedSet(""));
    dir.write("NOTE.TXT", namedSet("NOTE"));  // not a data set file
    // A good data set under a hidden name. It is not among the expected names, so it must not take
    // a slot.
    dir.write(".HIDDEN.SAT", namedSet("HIDDEN"));
    ::mkdir(dir.file("FOLDER.SAT").c_str(), 0755);

    std::vector<std::string> expected;
    for (const auto& n : directoryOrder(dir)) {
        // rfind with position 0 asks whether the name begins with GOOD. The first five characters
        // then give GOOD1 or GOOD2, whatever the letter case of the ending.
        if (n.rfind("GOOD", 0) == 0)
            expected.push_back(n.substr(0, 5));
        // The number of names found so far is the slot less one, and the letter counts on from it:
        // as the third accepted file BLANK.SAT gets C?. Had a rejected file used up a slot, the
        // letter would be a later one.
        if (n == "BLANK.SAT")
            expected.push_back(std::string(1, static_cast<char>('A' + expected.size())) + "?");
    }
    tracker::SatelliteTable table;
    tracker::loadDataSets(table, dir.path());
    // GOOD1, GOOD2 and BLANK; the two bad files, the text file, the hidden one and the folder take
    // none.
    ASSERT_EQ(table.slotCount, 3);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(table.slots[static_cast<std::size_t>(slot)].name,
                  expected[static_cast<std::size_t>(slot - 1)]);
    }
}

// A *.SAT name that is no regular file takes no slot and is never opened
// (a pipe would hold the reading up); it is passed over with the reason.
TEST(SatelliteTable, NamesThatAreNoRegularFileArePassedOverAndSaid) {
    TempDir dir;
    dir.write("GOOD.SAT", namedSet("GOOD"));
    ASSERT_EQ(::mkdir(dir.file("FOLDER.SAT").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("PIPE.SAT").c_str(), 0644), 0);
    // The target is never created, so the link leads nowhere.
    ASSERT_EQ(::symlink("GONE.SAT", dir.file("DANGLING.SAT").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.file("DEVICE.SAT").c_str()), 0);
    // A link is judged by what it points to: this one ends at a regular file and is loaded like
    // it, while the link to /dev/null above is passed over as a device.
    ASSERT_EQ(::symlink("GOOD.SAT", dir.file("LINKED.SAT").c_str()), 0);
    std::vector<std::string> heard;
    // Each line is copied into a string of its own, because the view handed to the sink does not
    // own its text.
    const tracker::Diagnostics sink = [&heard](std::string_view line) { heard.emplace_back(line); };
    tracker::SatelliteTable table;
    tracker::loadDataSets(table, dir.path(), sink);
    EXPECT_EQ(table.slotCount, 2);  // GOOD.SAT and the link to it
    // The lines come in directory order, which is not fixed, so they are sorted before being
    // compared with a list in alphabetical order.
    std::sort(heard.begin(), heard.end());
    // The literals are split after \x81 because a hex escape takes in all hex digits that follow
    // it, and the b and e of the next word are such digits. No split is needed after \x84, where a
    // t follows.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "Datei DANGLING.SAT \x81"
                         "bergangen: ist ein Verweis ins Leere",
                         "Datei DEVICE.SAT \x81"
                         "bergangen: ist eine Ger\x84tedatei",
                         "Datei FOLDER.SAT \x81"
                         "bergangen: ist ein Verzeichnis",
                         "Datei PIPE.SAT \x81"
                         "bergangen: ist eine benannte Pipe (FIFO)",
                     }));

    // Named on its own, a pipe is refused at once, with the same reason.
    ElementSet set;
    std::string reason;
    // NotOpened and not Rejected: the file is turned down for its kind, before any of its content
    // is looked at.
    EXPECT_EQ(tracker::loadDataSetFile(dir.file("PIPE.SAT"), 1, set, &reason),
              DataSetResult::NotOpened);
    EXPECT_EQ(reason, "ist eine benannte Pipe (FIFO)");
}

TEST(SatelliteTable, NoFileLeavesTheTableEmptyForTheBuiltInSet) {
    TempDir dir;
    auto bad = baseLines();
    // One line short of a data set, so the directory does hold a *.SAT file but none that loads.
    bad.resize(9);
    dir.write("SHORT.SAT", joinCrLf(bad));
    tracker::SatelliteTable table;
    tracker::loadDataSets(table, dir.path());
    EXPECT_EQ(table.slotCount, 0);

    // The built-in set is a step of its own: the load before left the count at 0, and this call
    // fills slot 1. Unlike the base fixture, the set has an attitude.
    tracker::installDefaultSet(table);
    ASSERT_EQ(table.slotCount, 1);
    const ElementSet& s = table.slots[1];
    EXPECT_EQ(s.name, "Velka Oscar 13");
    EXPECT_EQ(s.epoch, 91053.11379L);
    EXPECT_EQ(s.inclinationDeg, 56.83L);
    EXPECT_EQ(s.raanDeg, 109.09L);
    EXPECT_EQ(s.eccentricity, 0.7128L);
    EXPECT_EQ(s.argPerigeeDeg, 247.86L);
    EXPECT_EQ(s.meanAnomalyDeg, 26.43L);
    EXPECT_EQ(s.meanMotion, 2.09704L);
    EXPECT_EQ(s.decayRate, -0.0000013L);
    EXPECT_EQ(s.epochRev, 2061);
    ASSERT_TRUE(s.attitude.has_value());
    EXPECT_EQ(s.attitude->rightAscensionDeg, 157.869L);
    EXPECT_EQ(s.attitude->declinationDeg, 52.896L);
}

TEST(StationFile, ThreeOutcomesAndTheirVariants) {
    struct Case {
        const char* what;
        // No value and an empty string are two cases: a missing file and a file of no bytes. Both
        // must end in the defaults.
        std::optional<std::string> content;  // none: no SAT.DAT
        const char* fileName;
        long double lon, lat;
        int tz;
    };
    // The three values stand or fall together: a time zone of 1.5 throws away a good longitude and
    // latitude as well. A missing third line is milder and gives zone 0, not the default of -1.
    // 4294967296 is 2 to the 32nd and would turn into 0 if it were cut to 32 bits, so it has to be
    // refused, while 40000 is too large for a signed 16-bit number and still kept.
    const std::vector<Case> cases = {
        {"no station file", std::nullopt, "SAT.DAT", 10.0L, 53.5L, -1},
        {"empty file", std::string(), "SAT.DAT", 10.0L, 53.5L, -1},
        {"three lines", "LAENGE: 8.5\r\nBREITE: 50\r\nZEITZONE: -2\r\n", "SAT.DAT", 8.5L, 50.0L,
         -2},
        {"two lines: time zone 0", "LAENGE: 8.5\r\nBREITE: 50\r\n", "SAT.DAT", 8.5L, 50.0L, 0},
        {"time zone 1.5: all defaults", "LAENGE: 8.5\r\nBREITE: 50\r\nZEITZONE: 1.5\r\n", "SAT.DAT",
         10.0L, 53.5L, -1},
        {"one line only: defaults", "LAENGE: 8.5\r\n", "SAT.DAT", 10.0L, 53.5L, -1},
        {"longitude no number", "LAENGE: acht\r\nBREITE: 50\r\nZEITZONE: 0\r\n", "SAT.DAT", 10.0L,
         53.5L, -1},
        {"latitude no number", "LAENGE: 8.5\r\nBREITE: \r\nZEITZONE: 0\r\n", "SAT.DAT", 10.0L,
         53.5L, -1},
        {"by position, keys ignored; later lines ignored",
         "X: -70.25\nY: -33.5\nZ: +4\nROTOR: nonsense\n", "sat.dat", -70.25L, -33.5L, 4},
        {"no blank after the colons", "LAENGE:13.4\r\nBREITE:52.5\r\nZEITZONE:-1\r\n", "SAT.DAT",
         13.4L, 52.5L, -1},
        {"a tab after the colons", "LAENGE:\t13.4\r\nBREITE:\t52.5\r\nZEITZONE:\t-1\r\n", "SAT.DAT",
         13.4L, 52.5L, -1},
        {"time zone beyond an int", "LAENGE: 8.5\r\nBREITE: 50\r\nZEITZONE: 4294967296\r\n",
         "SAT.DAT", 10.0L, 53.5L, -1},
        {"time zone beyond 16 bits is kept", "LAENGE: 8.5\r\nBREITE: 50\r\nZEITZONE: 40000\r\n",
         "SAT.DAT", 8.5L, 50.0L, 40000},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Without content nothing is written, and the station is loaded from an empty directory.
        if (c.content)
            dir.write(c.fileName, *c.content);
        tracker::Station st = tracker::loadStation(dir.path());
        EXPECT_EQ(st.longitudeDeg, c.lon) << c.what;
        EXPECT_EQ(st.latitudeDeg, c.lat) << c.what;
        EXPECT_EQ(st.timeZoneHours, c.tz) << c.what;
    }
}

// The station file is read by position; a key that is not the one its line
// means, or a value outside what makes sense, is said, and the values stay
// as read. Nothing is said of lines whose values give way to the defaults.
TEST(StationFile, KeysOutOfPlaceAndValuesOutOfRangeAreSaid) {
    // The pieces from which the expected lines are put together, so that the cases below show just
    // the part that differs.
    const std::string keep = "; der Wert gilt trotzdem.";
    const std::string lon = "SAT.DAT Zeile 1 (L\x84nge)";
    const std::string lat = "SAT.DAT Zeile 2 (Breite)";
    const std::string zone = "SAT.DAT Zeile 3 (Zeitzone)";
    const std::string keyIs = " hat den Schl\x81ssel ";
    // Split after \xe1 for the same reason as above: the e that follows would be read as part of
    // the escape.
    const std::string outside =
        " au\xe1"
        "erhalb des Bereichs: ";
    struct Case {
        const char* what;
        std::string content;
        long double lon, lat;
        int tz;
        // In the order of the station file's lines, with at most one remark for each line in these
        // cases.
        std::vector<std::string> heard;
    };
    // In the swapped case 52.5 and 13.4 both lie within the ranges, so the keys alone give the
    // mistake away. The time zone runs from -14 to 12, which fits a zone that is negative east of
    // Greenwich, like the default of 10 degrees with zone -1. In the last case the first two lines
    // have wrong keys too, but their values are not used, so the zone's line is the one remark.
    const std::vector<Case> cases = {
        {"latitude and longitude swapped",
         "BREITE: 52.5\r\nLAENGE: 13.4\r\nZEITZONE: -1\r\n",
         52.5L,
         13.4L,
         -1,
         {lon + keyIs + "\"BREITE\" (erwartet: LAENGE)" + keep,
          lat + keyIs + "\"LAENGE\" (erwartet: BREITE)" + keep}},
        {"latitude 95",
         "LAENGE: 13.4\r\nBREITE: 95\r\nZEITZONE: -1\r\n",
         13.4L,
         95,
         -1,
         {lat + outside + "\"95\" (erwartet: -90 bis 90)" + keep}},
        {"every value beyond its range",
         "LAENGE: 180.5\r\nBREITE: -90.01\r\nZEITZONE: 13\r\n",
         180.5L,
         -90.01L,
         13,
         {lon + outside + "\"180.5\" (erwartet: -180 bis 180)" + keep,
          lat + outside + "\"-90.01\" (erwartet: -90 bis 90)" + keep,
          zone + outside + "\"13\" (erwartet: -14 bis 12)" + keep}},
        {"the bounds themselves",
         "LAENGE: -180\r\nBREITE: 90\r\nZEITZONE: -14\r\n",
         -180,
         90,
         -14,
         {}},
        {"the other bounds", "LAENGE: 180\r\nBREITE: -90\r\nZEITZONE: 12\r\n", 180, -90, 12, {}},
        {"no keys at all",
         "13.4\r\n52.5\r\n-1\r\n",
         13.4L,
         52.5L,
         -1,
         {lon + " hat keinen Schl\x81ssel (erwartet: LAENGE)" + keep,
          lat + " hat keinen Schl\x81ssel (erwartet: BREITE)" + keep,
          zone + " hat keinen Schl\x81ssel (erwartet: ZEITZONE)" + keep}},
        {"a key in lower case, one with a blank in front",
         "laenge: 13.4\r\n BREITE: 52.5\r\nZEITZONE: -1\r\n",
         13.4L,
         52.5L,
         -1,
         {lon + keyIs + "\"laenge\" (erwartet: LAENGE)" + keep,
          lat + keyIs + "\" BREITE\" (erwartet: BREITE)" + keep}},
        {"two lines, the first misnamed",
         "BREITE: 8.5\r\nBREITE: 50\r\n",
         8.5L,
         50,
         0,
         {lon + keyIs + "\"BREITE\" (erwartet: LAENGE)" + keep,
          "SAT.DAT hat keine Zeile 3 (Zeitzone); es gilt Zeitzone 0."}},
        {"defaults: nothing said of the lines",
         "BREITE: 95\r\nLAENGE: 8.5\r\nZEITZONE: 1.5\r\n",
         10,
         53.5L,
         -1,
         {"SAT.DAT Zeile 3 (Zeitzone) ist keine ganze Zahl: \"1.5\"; es gelten L\x84nge 10.0, "
          "Breite 53.5, Zeitzone -1."}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("SAT.DAT", c.content);
        std::vector<std::string> heard;
        tracker::Station st = tracker::loadStation(
            dir.path(), [&heard](std::string_view line) { heard.emplace_back(line); });
        EXPECT_EQ(st.longitudeDeg, c.lon) << c.what;
        EXPECT_EQ(st.latitudeDeg, c.lat) << c.what;
        EXPECT_EQ(st.timeZoneHours, c.tz) << c.what;
        // The whole list is compared unsorted, so a remark too many, one missing or one out of
        // order fails the case.
        EXPECT_EQ(heard, c.heard) << c.what;
    }
}

}  // namespace

namespace {

// The other callers of the loading (the rotor utility's follow mode among
// them) pass no sink and must hear nothing; a sink hears one line per file
// passed over and per station problem.
TEST(Diagnostics, SilentWithoutASinkOneLineEachWithOne) {
    TempDir dir;
    // Two lines without a time zone: enough to load, and good for exactly one remark. EMPTY.SAT
    // below adds one remark for the data sets.
    dir.write("SAT.DAT", "LAENGE: 8.5\r\nBREITE: 50\r\n");
    dir.write("EMPTY.SAT", "");
    dir.write("GOOD.SAT", joinCrLf(baseLines()));

    // Both streams are caught before the first load, so that any output of the two silent calls
    // would be seen.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    tracker::Station quiet = tracker::loadStation(dir.path());
    tracker::SatelliteTable quietTable;
    tracker::loadDataSets(quietTable, dir.path());
    // Fetching the text also ends the capture, so both streams are back to normal before the calls
    // with a sink begin.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    std::vector<std::string> heard;
    const tracker::Diagnostics sink = [&heard](std::string_view line) { heard.emplace_back(line); };
    tracker::Station station = tracker::loadStation(dir.path(), sink);
    tracker::SatelliteTable table;
    tracker::loadDataSets(table, dir.path(), sink);
    // The station's line comes first because loadStation is called first. GOOD.SAT loads and
    // leaves no line, so the sink hears nothing of what goes well.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "SAT.DAT hat keine Zeile 3 (Zeitzone); es gilt Zeitzone 0.",
                         "Datei EMPTY.SAT \x81"
                         "bergangen: ist leer",
                     }));
    // The sink changes nothing of what is loaded.
    EXPECT_EQ(station.timeZoneHours, 0);
    // The silent calls must come to the same values as those with a sink: zone 0 from the two-line
    // file, and one slot filled by GOOD.SAT.
    EXPECT_EQ(quiet.timeZoneHours, 0);
    EXPECT_EQ(table.slotCount, 1);
    EXPECT_EQ(quietTable.slotCount, 1);
}

}  // namespace
