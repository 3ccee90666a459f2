// bahnkonv run as a user runs it: a bulletin in a fresh directory, the
// console text and the data set files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;
using namespace platform::literals;

// Line end of the data set files bahnkonv writes, and of most bulletins the tests feed it. Console
// text is expected with a bare "\n", so the same ten lines are joined with "\n" for standard
// output and with this for a file.
const std::string crlf = "\r\n";

// The test's directory is handed over as the place to run in, so a bare source name such as
// "b.tle" is looked up there and the tests can list the same directory afterwards for what was
// written.
RunResult bahnkonv(const TempDir& dir, std::vector<std::string> args) {
    RunOptions options;
    options.args = std::move(args);
    return runProgram(programPath("bahnkonv"), dir.path(), options);
}

// Runs bahnkonv with no file allowed to grow: every write to a file fails.
RunResult bahnkonvWithoutFileSpace(const TempDir& dir, const std::string& source) {
    // With sh -c the first word after the script becomes $0 and the rest become $@, so exec runs
    // bahnkonv with the source as its one argument. The ignored XFSZ signal stays ignored across
    // exec. Without the trap the first write beyond the limit would kill the program instead of
    // failing with an error it can report. The limit counts for regular files only.
    RunOptions options;
    options.args = {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"", programPath("bahnkonv"),
                    source};
    return runProgram("/bin/sh", dir.path(), options);
}

// Puts the end after each line, the last one included, so joined texts can be set one behind the
// other without anything between them. An empty list gives an empty text, which the cases without
// extra lines rely on.
std::string join(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const auto& l : lines) text += l + end;
    return text;
}

// A set of OSCAR 13 with a blank inside the epoch day and a negative decay rate.
const std::vector<std::string> oscar13Set = {
    "OSCAR 13",
    "1 19216U 88051B   91  1.12345678 -.00000130  00000-0  10000-3 0  1234",
    "2 19216  57.1234 120.4567 7128000 200.1234  10.5678  2.09712345 12345",
};
// By columns: the blanks in "91  1.12345678" count as zeros, giving 91001.12345678; "7128000" gets
// its assumed "0."; "-.00000130" gets a zero before the point; and of the closing "12345" only
// 1234 is the revolution, the 5 being the checksum digit. The name loses its blank.
const std::vector<std::string> oscar13Lines = {
    "SATELLITE:        OSCAR13",     "EPOCH TIME:       91001.12345678",
    "INCLINATION:      57.1234",     "RA OF NODE:       120.4567",
    "ECCENTRICITY:     0.7128000",   "ARG OF PERIGEE:   200.1234",
    "MEAN ANOMALY:     10.5678",     "MEAN MOTION:      2.09712345",
    "DECAY RATE:       -0.00000130", "EPOCH REV:        1234",
};
// UO-11 with a blank in the decay sign column and a short line 2.
const std::vector<std::string> uo11Set = {
    "  UOSAT 2  ",
    "1 14781U 84021B   18020.70748358  .00000070  00000-0  14796-4 0  9997",
    "2 14781  97.6694  63.0532 0008022 197.3881 162.7059 14.829",
};
const std::vector<std::string> uo11Lines = {
    "SATELLITE:        UOSAT2",     "EPOCH TIME:       18020.70748358",
    "INCLINATION:      97.6694",    "RA OF NODE:       63.0532",
    "ECCENTRICITY:     0.0008022",  "ARG OF PERIGEE:   197.3881",
    "MEAN ANOMALY:     162.7059",   "MEAN MOTION:      14.829",
    "DECAY RATE:       0.00000070", "EPOCH REV:        ",
};

// The file's lines: the ten shown on the console, then the BSTAR line of
// columns 54 to 61 of line 1 (read by hand: a sign, five digits behind an
// assumed point, the exponent).
std::vector<std::string> withBstar(std::vector<std::string> shown, const std::string& value) {
    // The list is taken by value, so the caller's ten console lines stay ten. The label is padded
    // to 18 characters like the others, which puts the value in the same column.
    shown.push_back("BSTAR:            " + value);
    return shown;
}
// Built from oscar13Lines when the program starts. Objects in one source file are initialised in
// the order they are defined, so this and the next constant must stay below the lists they copy.
const std::vector<std::string> oscar13File = withBstar(oscar13Lines, "0.10000E-3");  // " 10000-3"
const std::vector<std::string> uo11File = withBstar(uo11Lines, "0.14796E-4");        // " 14796-4"

// One set's block on the console: its ten lines, an empty line, then the message with the file
// name. That makes twelve lines, and the BSTAR line is not among them because it goes to the file
// only.
std::string consoleFor(const std::vector<std::string>& lines, const std::string& file) {
    return join(lines, "\n") + "\nFile " + file + " erzeugt\n";
}

// A real set with valid checksums, from the small bulletin.
const std::vector<std::string> issSet = {
    "ISS (ZARYA)",
    "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992",
    "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614",
};
const std::vector<std::string> issLines = {
    "SATELLITE:        ISS(ZARYA)", "EPOCH TIME:       18020.89808844",
    "INCLINATION:      51.6424",    "RA OF NODE:       32.9776",
    "ECCENTRICITY:     0.0003646",  "ARG OF PERIGEE:   28.7227",
    "MEAN ANOMALY:     39.5332",    "MEAN MOTION:      15.54190080",
    "DECAY RATE:       0.00002078", "EPOCH REV:        9561",
};
// Another satellite whose name gives the ISS's file name.
const std::vector<std::string> otherIssSet = {
    "ISS (NAUKA ZARYA)",
    "1 39444U 13066AE  18020.54856505  .00000261  00000-0  38947-4 0  9993",
    "2 39444  97.6059  58.2764 0056877 274.6819  84.7900 14.81625290223209",
};

// Called without arguments the program explains itself and counts that as success, status 0. It
// must not touch the directory.
TEST(Bahnkonv, WithoutArgumentPrintsTheHelpText) {
    TempDir dir;
    auto r = bahnkonv(dir, {});
    EXPECT_EQ(r.exitStatus, 0);
    // The pieces with umlauts pass through _cp437 because the program writes CP437 bytes, one byte
    // for each umlaut, whereas the literals here are not in that encoding. The pure ASCII pieces
    // are the same either way.
    std::string expected =
        "Zelkora BAHNKONV v1.3   (c) Zelkora-Projekt, MIT-Lizenz\n"
        "\n"
        "Dieses Programm wandelt die in Packet-Radio verbreiteten Bahndaten\n" +
        std::string(
            "im NASA-Format in die Datensätze von Zelkora um. Bestehende Datensätze\n"_cp437) +
        std::string("werden geändert.\n"_cp437) +
        "\n"
        "   Syntax:   bahnkonv <Quelldatei>\n"
        "\n" +
        std::string(
            "Der Name der Quelldatei muß vollständig und mit Erweiterung angegeben werden.\n"_cp437) +
        "\n" +
        std::string(
            "Zelkora-Projekt: Programme für den Funkbetrieb über Amateurfunksatelliten.\n"_cp437) +
        std::string(
            "Freie Software unter der MIT-Lizenz: Nutzung, Weitergabe und Änderung\n"_cp437) +
        std::string("erlaubt, ohne jede Gewähr.\n"_cp437) + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_TRUE(dir.list().empty());
}

// The source is found by its whole path, whatever the letter case of the file name or of the
// directory before it, and the data set lands in the directory the program runs in, not beside the
// source: "Downloads/amateur-satellites.txt" still gives OSCAR13.SAT at the top.
TEST(Bahnkonv, NamesTheSourceByTheWholeFirstArgumentInAnyCase) {
    TempDir dir;
    dir.write("bulletin.tle", join(oscar13Set, crlf));
    ASSERT_EQ(::mkdir(dir.file("Downloads").c_str(), 0755), 0);
    dir.write("Downloads/amateur-satellites.txt", join(oscar13Set, crlf));
    struct Case {
        std::string argument;
        const char* console;  // null: the set is converted
    } cases[] = {
        {"missing.tle", "File missing.tle nicht gefunden\n"},
        {"bulletin.tle.old", "File bulletin.tle.old nicht gefunden\n"},  // no longer cut
        {"BULLETIN.TLE", nullptr},
        {"Downloads/amateur-satellites.txt", nullptr},
        {dir.file("Downloads/amateur-satellites.txt"), nullptr},
        {"downloads/AMATEUR-SATELLITES.TXT", nullptr},
        {"bulletin.tl", "File bulletin.tl nicht gefunden\n"},
        {".", "File . nicht gefunden\n"},  // a directory is no source file
    };
    // The data set file of the case before is removed first, so that finding or missing
    // OSCAR13.SAT speaks for this run alone. In the first turn there is nothing to remove and the
    // failed unlink does not matter.
    for (const auto& c : cases) {
        ::unlink(dir.file("OSCAR13.SAT").c_str());
        auto r = bahnkonv(dir, {c.argument});
        if (c.console != nullptr) {
            // A source that cannot be found is reported on standard output, not on standard error,
            // and ends with status 1.
            EXPECT_EQ(r.exitStatus, 1) << c.argument;
            EXPECT_EQ(r.out, c.console) << c.argument;
            EXPECT_FALSE(dir.exists("OSCAR13.SAT")) << c.argument;
        } else {
            EXPECT_EQ(r.exitStatus, 0) << c.argument;
            EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT")) << c.argument;
            EXPECT_TRUE(dir.exists("OSCAR13.SAT")) << c.argument;
        }
    }
}

// Checks the console and the file contents against lists worked out by hand, with two sets in one
// source. The input has LF ends while the files must come out with CR LF, so the line ends cannot
// simply have been copied through.
TEST(Bahnkonv, CutsTheColumnsAndWritesCrLfLines) {
    TempDir dir;
    // LF line ends, and the last line without any.
    std::string text = join(oscar13Set, "\n") + join(uo11Set, "\n");
    // Takes away the final LF, so the last line of the second set ends with the file. A reader
    // that accepts only terminated lines would lose the whole UOSAT 2 set.
    text.pop_back();
    dir.write("b.tle", text);
    auto r = bahnkonv(dir, {"b.tle"});
    EXPECT_EQ(r.exitStatus, 0);
    // The console follows the order of the bulletin.
    EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT") + consoleFor(uo11Lines, "UOSAT2.SAT"));
    EXPECT_EQ(dir.read("OSCAR13.SAT"), join(oscar13File, crlf));
    EXPECT_EQ(dir.read("UOSAT2.SAT"), join(uo11File, crlf));
    // The expected list is in byte order, capitals before small letters, so "b.tle" comes after
    // the .SAT files. The comparison also shows that no other file, such as a temporary one, was
    // left behind.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"OSCAR13.SAT", "UOSAT2.SAT", "b.tle"}));
}

// A set may start at any line. In the first case the groups starting at "junk" and "more junk" do
// not fit and the one starting at the name line does. A group counts only if its second and third
// lines begin with "1 " and "2 " and carry the same catalogue number.
TEST(Bahnkonv, ExaminesEveryRunOfThreeLines) {
    // The altered lines keep their columns: "1 A9216U" is eight characters and replaces the first
    // eight, "2 A9216" is seven and replaces the first seven. Only the case without a blank after
    // the 1 shifts the rest of the line, by one column.
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> files;
        const char* what;
    } cases[] = {
        {{"junk", "more junk", oscar13Set[0], oscar13Set[1], oscar13Set[2], "trailer"},
         {"OSCAR13.SAT"},
         "a set among other lines"},
        {{oscar13Set[1], oscar13Set[2]}, {}, "fewer than three lines"},
        {{oscar13Set[0], "1 A9216U" + oscar13Set[1].substr(8), oscar13Set[2]},
         {},
         "a line 1 whose third character is A, line 2 without that number"},
        {{oscar13Set[0], "1 A9216U" + oscar13Set[1].substr(8), "2 A9216" + oscar13Set[2].substr(7)},
         {"OSCAR13.SAT"},
         "an Alpha-5 number on both lines"},
        {{oscar13Set[0], "1 A9216U" + oscar13Set[1].substr(8), "2 A9217" + oscar13Set[2].substr(7)},
         {},
         "Alpha-5 numbers that differ"},
        {{oscar13Set[0], "1 I9216U" + oscar13Set[1].substr(8), "2 I9216" + oscar13Set[2].substr(7)},
         {"OSCAR13.SAT"},
         "a line 1 whose third character is another letter"},
        {{"Bulletin of the week", "1 AMSAT News Service bulletin follows", "2 orbital elements"},
         {},
         "prose that begins with 1 A"},
        {{oscar13Set[0], "1 A921 " + oscar13Set[1].substr(7), "2 A921 " + oscar13Set[2].substr(7)},
         {},
         "a letter and too few digits"},
        {{oscar13Set[0], oscar13Set[2], oscar13Set[1]}, {}, "lines 1 and 2 the wrong way round"},
        {{oscar13Set[0], "1" + oscar13Set[1].substr(2), oscar13Set[2]}, {}, "no blank after the 1"},
        {{oscar13Set[0], oscar13Set[1], oscar13Set[2], uo11Set[0], uo11Set[1], uo11Set[2]},
         {"OSCAR13.SAT", "UOSAT2.SAT"},
         "two sets, the last one at the end of the file"},
    };
    // Each case gets a directory of its own, so a file written for one case cannot pass for the
    // result of the next.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.tle", join(c.lines, crlf));
        auto r = bahnkonv(dir, {"b.tle"});
        auto files = dir.list();
        // The source itself is in the listing and has to go before the comparison with the
        // expected data set files.
        files.erase(std::remove(files.begin(), files.end(), "b.tle"), files.end());
        EXPECT_EQ(files, c.files) << c.what;
        if (c.files.empty()) {
            // Nothing converted is no success, and the user is told why.
            EXPECT_EQ(r.exitStatus, 1) << c.what;
            EXPECT_EQ(r.out, "") << c.what;
            EXPECT_EQ(r.err, "Keine Bahnelemente in b.tle gefunden.\n") << c.what;
        } else {
            EXPECT_EQ(r.exitStatus, 0) << c.what;
        }
    }
}

TEST(Bahnkonv, KeepsTheFirstLineAndTheAaAndDaLinesOfTheOldFile) {
    const std::string oldHead =
        "SATELLITE:        AO-13 (alt)\r\n" +
        join(std::vector<std::string>(oscar13Lines.begin() + 1, oscar13Lines.end()), crlf);
    // Lines 2 to 10 of the new set and its own BSTAR line.
    const std::string newTail =
        join(std::vector<std::string>(oscar13File.begin() + 1, oscar13File.end()), crlf);
    const std::string aa = "AA:               12.500", da = "DA:               -3.250";
    const std::string alon = "ALON:             180.000", alat = "ALAT:             0.000";
    // A value unlike that of the new set, so an old BSTAR line that slipped through would be seen
    // in the comparison.
    const std::string oldBstar = "BSTAR:            0.99999E-1";
    struct Case {
        std::vector<std::string> oldTail;  // the old file's lines after line 10
        std::vector<std::string> kept;     // what the new file has after line 10
        const char* what;
    } cases[] = {
        {{alon, alat, aa, da}, {aa, da}, "written by lagekor: 12 lines"},
        {{aa, da}, {aa, da}, "AA and DA as lines 11 and 12"},
        {{alon, alat, da, aa}, {aa, da}, "DA before AA: put in order"},
        {{alon, alat}, {}, "only ALON and ALAT: 10 lines"},
        {{}, {}, "no attitude lines"},
        {{aa, da, aa, da}, {aa, da, aa, da}, "four AA and DA lines: 14 lines"},
        {{alon, alat, aa}, {aa}, "a lone AA line stays where it was"},
        {{da, alat, alon, alon, aa}, {}, "DA without AA beside it, line 15 never read"},
        {{"# comment", da, aa, alon}, {aa}, "DA on line 12 dropped, AA on line 13 stays"},
        {{oldBstar, alon, alat, aa, da}, {aa, da}, "written by lagekor behind a BSTAR line"},
        {{oldBstar, aa, da}, {aa, da}, "converted before with its BSTAR line"},
        {{alon, alat, oldBstar, aa, da}, {aa, da}, "a BSTAR line among the four passed over"},
        {{oldBstar, alon, alat, aa, da, aa},
         {aa, da},
         "the fifth line after the BSTAR line unread"},
    };
    // The same set is converted over a different old file each time. Only the kept lines at the
    // end of the result vary.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.tle", join(oscar13Set, crlf));
        dir.write("OSCAR13.SAT", oldHead + join(c.oldTail, crlf));
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        // The console shows the new name line; the file keeps the old one.
        EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT")) << c.what;
        EXPECT_EQ(dir.read("OSCAR13.SAT"),
                  "SATELLITE:        AO-13 (alt)\r\n" + newTail + join(c.kept, crlf))
            << c.what;
    }
}

// An old file is recognised whatever its letter case, and is rewritten under the name it has on
// the disk, though the console still announces OSCAR13.SAT. An empty first line is no name worth
// keeping and is replaced by that of the new set.
TEST(Bahnkonv, ReplacesTheOldFileInAnyLetterCaseAndMendsAnEmptyNameLine) {
    TempDir dir;
    dir.write("b.tle", join(oscar13Set, crlf));
    dir.write("oscar13.sat", "\r\n" + join(std::vector<std::string>(9, "X: 1"), crlf) +
                                 "AA:               1\r\nDA:               2\r\n");
    ::chmod(dir.file("oscar13.sat").c_str(), 0640);
    auto r = bahnkonv(dir, {"b.tle"});
    EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT"));
    // One file remains, under its old name and with its permissions.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"b.tle", "oscar13.sat"}));
    EXPECT_EQ(dir.read("oscar13.sat"),
              join(oscar13File, crlf) + "AA:               1\r\nDA:               2\r\n");
    struct stat st;
    ASSERT_EQ(::stat(dir.file("oscar13.sat").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions. A new file put in place of the
    // old one would not have 0640 unless the program carried the mode over.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Both sets give OSCAR13.SAT, because dots and blanks are left out of a file name. The second turn
// therefore meets the file of the first and treats it as it would any old file.
TEST(Bahnkonv, ASetConvertedTwiceFindsTheFileOfItsFirstTurn) {
    TempDir dir;
    std::vector<std::string> again = oscar13Set;
    again[0] = "OS.CAR 13";  // another name line, the same file name
    again[2][10] = '8';      // inclination 58.1234
    dir.write("b.tle", join(oscar13Set, crlf) + join(again, crlf));
    auto r = bahnkonv(dir, {"b.tle"});
    // The same list serves twice: first with the new name line, as the console shows it, then with
    // the first set's name line, as the file keeps it. The changed inclination must be in both.
    std::vector<std::string> second = oscar13Lines;
    second[2] = "INCLINATION:      58.1234";
    second[0] = "SATELLITE:        OS.CAR13";
    EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT") + consoleFor(second, "OSCAR13.SAT"));
    second[0] = oscar13Lines[0];  // the file keeps the name line of the first turn
    EXPECT_EQ(dir.read("OSCAR13.SAT"), join(withBstar(second, "0.10000E-3"), crlf));
}

// Once dots and blanks are gone nothing is left of this name, and the file would be called ".SAT",
// which a directory listing hides. The set is shown and refused, the next one is still converted,
// and the status reports the refusal.
TEST(Bahnkonv, WritesNoHiddenFileForANameWithoutLetters) {
    TempDir dir;
    std::vector<std::string> set = oscar13Set;
    set[0] = " . . ";
    dir.write("b.tle", join(set, crlf) + join(uo11Set, crlf));
    auto r = bahnkonv(dir, {"b.tle"});
    EXPECT_EQ(r.exitStatus, 1);  // one set could not be written
    // The console name line loses its blanks but keeps its dots, so " . . " is shown as "..".
    std::vector<std::string> shown = oscar13Lines;
    shown[0] = "SATELLITE:        ..";
    EXPECT_EQ(r.out,
              join(shown, "\n") + "\n" +
                  std::string("File .SAT wird nicht erzeugt: der Satellitenname ergibt keinen "
                              "Dateinamen\n"_cp437) +
                  consoleFor(uo11Lines, "UOSAT2.SAT"));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"UOSAT2.SAT", "b.tle"}));
}

// A set whose file cannot be written costs only that set: its ten lines are shown, the message
// takes the place of the success line, and the program goes on with the next set. The final status
// is 1 even when later sets succeed.
TEST(Bahnkonv, AFailedWriteLeavesTheOldFileAsItWasAndGoesOn) {
    const std::string failed(("File OSCAR13.SAT läßt sich nicht öffnen\n"_cp437));
    // The old text ends without a line end and has an AA line out of its usual place, so even a
    // partial or tidied rewrite would differ from it.
    const std::string old = "SATELLITE:        OLD\r\nAA:               5\r\nno line end";
    {
        // No room in any file: the old file stays, nothing else is left behind.
        TempDir dir;
        dir.write("b.tle", join(oscar13Set, crlf) + join(uo11Set, crlf));
        dir.write("OSCAR13.SAT", old);
        auto r = bahnkonvWithoutFileSpace(dir, "b.tle");
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.out, join(oscar13Lines, "\n") + "\n" + failed + join(uo11Lines, "\n") + "\n" +
                             std::string("File UOSAT2.SAT läßt sich nicht öffnen\n"_cp437));
        EXPECT_EQ(dir.read("OSCAR13.SAT"), old);
        // UOSAT2.SAT had no old file and must not appear, not even empty: creating a file still
        // works under the size limit, only filling it fails.
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"OSCAR13.SAT", "b.tle"}));
    }
    {
        // A directory where the file should go is left alone; the next set is written.
        TempDir dir;
        dir.write("b.tle", join(oscar13Set, crlf) + join(uo11Set, crlf));
        // Opening a directory for writing fails for any user, so this case does not depend on
        // permissions.
        ASSERT_EQ(::mkdir(dir.file("OSCAR13.SAT").c_str(), 0755), 0);
        // With a file inside, the directory would visibly change if it were emptied or replaced to
        // make room for the data set.
        dir.write("OSCAR13.SAT/keep", "x");
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.out,
                  join(oscar13Lines, "\n") + "\n" + failed + consoleFor(uo11Lines, "UOSAT2.SAT"));
        EXPECT_EQ(dir.read("OSCAR13.SAT/keep"), "x");
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"OSCAR13.SAT", "UOSAT2.SAT", "b.tle"}));
    }
}

// The same bulletin is converted once with CR LF and once with LF line ends. Console and files
// must agree byte for byte, and zelkomp then has to find all nine satellites in the result.
TEST(Bahnkonv, ConvertsARealBulletinThatTheTrackerLoads) {
    const std::vector<std::string> names = {
        "OSCAR7(AO-7)", "UOSAT2(UO-11)",     "JAS-2(FO-29)",
        "ISS(ZARYA)",   "SAUDISAT1C(SO-50)", "FUNCUBE-1(AO-73)",
        "MOLNIYA1-29",  "XMM-NEWTON",        "METEOSAT-10(MSG-3)",
    };
    TempDir crlfDir, lfDir;
    crlfDir.write("small.tle", readFile(sourcePath("tests/fixtures/converter/small_crlf.tle")));
    lfDir.write("small.tle", readFile(sourcePath("tests/fixtures/converter/small_lf.tle")));
    auto r = bahnkonv(crlfDir, {"small.tle"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(bahnkonv(lfDir, {"small.tle"}).out, r.out);
    auto files = crlfDir.list();
    // The names show the shortening, which counts inner blanks: "MOLNIYA 1-29" keeps MOL and its
    // last five characters " 1-29", and the blank is dropped afterwards, so the name is MOL1-29
    // with only seven characters.
    EXPECT_EQ(files,
              (std::vector<std::string>{
                  "FUNO-73).SAT", "ISSARYA).SAT", "JASO-29).SAT", "METSG-3).SAT", "MOL1-29.SAT",
                  "OSCAO-7).SAT", "SAUO-50).SAT", "UOSO-11).SAT", "XMMEWTON.SAT", "small.tle"}));
    for (const auto& f : files) {
        if (f == "small.tle")
            continue;
        EXPECT_EQ(crlfDir.read(f), lfDir.read(f)) << f;
    }
    // The ISS set by hand from its two lines.
    EXPECT_EQ(crlfDir.read("ISSARYA).SAT"),
              join({"SATELLITE:        ISS(ZARYA)", "EPOCH TIME:       18020.89808844",
                    "INCLINATION:      51.6424", "RA OF NODE:       32.9776",
                    "ECCENTRICITY:     0.0003646", "ARG OF PERIGEE:   28.7227",
                    "MEAN ANOMALY:     39.5332", "MEAN MOTION:      15.54190080",
                    "DECAY RATE:       0.00002078", "EPOCH REV:        9561",
                    "BSTAR:            0.38550E-4"},
                   crlf));
    // The line end after the name makes sure that the whole name is on the line and not just the
    // beginning of a longer one.
    for (const auto& name : names) {
        EXPECT_NE(r.out.find("SATELLITE:        " + name + "\n"), std::string::npos) << name;
    }

    // The checks on bahnkonv come first, so they have already counted when the test is skipped
    // here for want of zelkomp.
    if (::access(programPath("zelkomp").c_str(), X_OK) != 0) {
        GTEST_SKIP() << "zelkomp is not built in this tree";
    }
    ::unlink(crlfDir.file("small.tle").c_str());
    // The bulletin has been deleted by now, so zelkomp starts in a directory that holds nothing
    // but the files bahnkonv wrote.
    RunOptions options;
    options.args = {"x"};
    auto info = runProgram(programPath("zelkomp"), crlfDir.path(), options);
    EXPECT_EQ(info.exitStatus, 0);
    for (const auto& name : names) {
        EXPECT_NE(info.out.find(" ist " + name + "\n"), std::string::npos) << name << "\n"
                                                                           << info.out;
    }
}

// Damage to a set is reported but does not stop it: the warnings go to standard error, the console
// text and the file are produced as usual, and the status stays 0.
TEST(Bahnkonv, WarnsOfDamagedSetsOnStandardErrorAndConvertsThemAnyway) {
    auto with = [](std::size_t line, std::size_t column, char c) {
        std::vector<std::string> set = issSet;
        set[line][column - 1] = c;
        return set;
    };
    std::vector<std::string> cut = issSet;
    cut[2].resize(68);
    // Another catalogue number on line 2, its checksum made right again (4 + 1).
    std::vector<std::string> otherNumber = with(2, 7, '5');
    // Raising one digit by 1 raises the digit sum by 1, so the checksum goes from 4 to 5. With it
    // corrected, the differing catalogue numbers are the only thing left to warn about.
    otherNumber[2][68] = '5';
    const std::string wrong("Warnung: Prüfsumme falsch in Zeile "_cp437);
    struct Case {
        std::vector<std::string> set;
        std::string err;
        const char* what;
    } cases[] = {
        {issSet, "", "an intact set"},
        {with(2, 13, '3'), wrong + "4 von b.tle (ISS (ZARYA))\n", "inclination 51.6434"},
        {with(1, 40, '9'), wrong + "3 von b.tle (ISS (ZARYA))\n", "decay rate .00002098"},
        {with(1, 69, '0'), wrong + "3 von b.tle (ISS (ZARYA))\n", "the checksum itself"},
        {cut, std::string("Warnung: Prüfsumme fehlt in Zeile 4 von b.tle (ISS (ZARYA))\n"_cp437),
         "line 2 cut after column 68"},
        {otherNumber,
         "Warnung: verschiedene Katalognummern 25544 und 25545 in Zeile 3 und 4 von b.tle (ISS "
         "(ZARYA))\n",
         "line 1 and line 2 of different satellites"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.tle", "Keplerian elements of the week\r\n" + join(c.set, crlf));
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        // Standard output stays as it was: the ten lines and the file.
        EXPECT_NE(r.out.find("File ISSARYA).SAT erzeugt\n"), std::string::npos) << c.what;
        EXPECT_TRUE(dir.exists("ISSARYA).SAT")) << c.what;
    }
}

// The warning is for a data set written and then overwritten within one run by another satellite.
// Satellites are told apart by catalogue number, 25544 against 39444, since the file name is the
// same for both.
TEST(Bahnkonv, WarnsWhenAnotherSatelliteReplacesAFileOfThisRun) {
    const std::string replaced =
        "Warnung: ISSARYA).SAT, in diesem Lauf aus ISS (ZARYA) (25544) erzeugt, ersetzt durch ISS "
        "(NAUKA ZARYA) (39444)\n";
    struct Case {
        std::vector<std::string> bulletin;
        std::string err;
        const char* what;
    } cases[] = {
        {{issSet[0], issSet[1], issSet[2], otherIssSet[0], otherIssSet[1], otherIssSet[2]},
         replaced,
         "two satellites, one file name"},
        {{issSet[0], issSet[1], issSet[2], issSet[0], issSet[1], issSet[2]},
         "",
         "the same satellite twice"},
        {{otherIssSet[0], otherIssSet[1], otherIssSet[2]}, "", "a file from before this run"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The file is there before every case, as if left by an earlier run. In the last case
        // another satellite takes it over without a warning, because this run did not write it.
        dir.write("ISSARYA).SAT", join(issLines, crlf));
        dir.write("b.tle", join(c.bulletin, crlf));
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

// Replacing a file by renaming needs write permission on the directory only, so mode 0444 would
// not prevent it by itself. The test demands that the mode be respected all the same: content and
// permissions stay, the set is reported as failed, and the next one is converted.
TEST(Bahnkonv, LeavesADataSetFileAloneWhoseOwnerMayNotWriteIt) {
    TempDir dir;
    const std::string old = "SATELLITE:        ISS(ZARYA)\r\nEPOCH TIME:       17001.0\r\n";
    dir.write("ISSARYA).SAT", old);
    ASSERT_EQ(::chmod(dir.file("ISSARYA).SAT").c_str(), 0444), 0);
    dir.write("b.tle", join(issSet, crlf) + join(uo11Set, crlf));
    auto r = bahnkonv(dir, {"b.tle"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, join(issLines, "\n") + "\n" +
                         std::string("File ISSARYA).SAT läßt sich nicht öffnen\n"_cp437) +
                         consoleFor(uo11Lines, "UOSAT2.SAT"));
    EXPECT_EQ(dir.read("ISSARYA).SAT"), old);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("ISSARYA).SAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"ISSARYA).SAT", "UOSAT2.SAT", "b.tle"}));
}

// Sources of odd shape and size must all end the same way: within the time limit, with status 1,
// the one message, and a directory that holds only the source.
TEST(Bahnkonv, ASourceWithoutElementSetsEndsWithStatus1) {
    std::string noise;
    // A fixed start and 32-bit unsigned arithmetic, which wraps in the same way everywhere, give
    // the same 65536 bytes on every machine. Failures can therefore be repeated.
    std::uint32_t x = 12345;
    for (int i = 0; i < 65536; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte of the state; the low bits of such a generator repeat after short
        // periods.
        noise.push_back(static_cast<char>(x >> 24));
    }
    struct Case {
        std::string bytes;
        const char* what;
    } cases[] = {
        {"", "an empty file"},
        {noise, "random bytes"},
        {std::string(5 << 20, '1'), "one line of 5 MB"},
        {"1 " + std::string(3 << 20, ' ') + "\n2 \n3\n", "a line 1 of 3 MB"},
        {"Dear all,\r\nno elements this week.\r\n73\r\n", "a letter"},
    };
    // The random bytes hold a Ctrl-Z with data after it: the line it stands
    // in, counting CR LF, a lone CR and a lone LF each as one line end.
    std::size_t ctrlZ = noise.find('\x1a');
    // The expected message below needs a Ctrl-Z in the noise, so a change to the generator that
    // loses it must stop the test here.
    ASSERT_NE(ctrlZ, std::string::npos);
    std::size_t ctrlZLine = 1;
    for (std::size_t i = 0; i < ctrlZ; ++i) {
        if (noise[i] == '\n' || (noise[i] == '\r' && noise[i + 1] != '\n'))
            ++ctrlZLine;
    }
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.tle", c.bytes);
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitStatus, 1) << c.what;
        // The noise is the one case with a Ctrl-Z, so only there does the note about the early end
        // come before the usual message.
        std::string cut = c.bytes == noise
                              ? "Datei endet bei Strg-Z in Zeile " + std::to_string(ctrlZLine) +
                                    "; der Rest wird nicht gelesen\n"
                              : "";
        EXPECT_EQ(r.err, cut + "Keine Bahnelemente in b.tle gefunden.\n") << c.what;
        EXPECT_EQ(dir.list(), std::vector<std::string>{"b.tle"}) << c.what;
    }
}

// Each write to /dev/full fails as on a full disk. The data set file must still be complete, and
// the status tells the caller that the console text was lost.
TEST(Bahnkonv, AConsoleThatCannotBeWrittenEndsWithStatus1) {
    TempDir dir;
    dir.write("b.tle", join(issSet, crlf));
    RunOptions options;
    options.args = {"b.tle"};
    options.stdoutPath = "/dev/full";
    auto r = runProgram(programPath("bahnkonv"), dir.path(), options);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(dir.read("ISSARYA).SAT"), join(withBstar(issLines, "0.38550E-4"), crlf));  // whole
}

// Converts the same sets with plain and with Alpha-5 catalogue numbers and expects equal console
// text and equal files. The plain run serves as the reference, so no values are repeated here.
TEST(Bahnkonv, ConvertsAlpha5SetsThatTheTrackerLoads) {
    // The real sets of the small bulletin, their catalogue numbers rewritten
    // to Alpha-5 (A0000, B2345, ...) and the checksums recomputed, behind a
    // bulletin text whose lines begin "1 A" and "2 ".
    TempDir alpha, plain;
    // The three prose lines have the outward shape of a set: a heading, a line beginning "1 A" and
    // one beginning "2 ". Taking them for one would show up as extra output or a warning.
    alpha.write("b.tle", "AMSAT news\n1 AMSAT-DL sends these weekly\n2 sets follow\n" +
                             readFile(sourcePath("tests/fixtures/converter/alpha5_lf.tle")));
    plain.write("b.tle", readFile(sourcePath("tests/fixtures/converter/small_lf.tle")));
    auto r = bahnkonv(alpha, {"b.tle"});
    auto p = bahnkonv(plain, {"b.tle"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");  // no checksum is wrong and no prose line was taken for a set
    // The catalogue number reaches no data set file: the files are the same.
    EXPECT_EQ(r.out, p.out);
    auto files = alpha.list();
    EXPECT_EQ(files, plain.list());
    // Nine data set files and the bulletin. The number keeps two equally empty listings from
    // passing as equal.
    EXPECT_EQ(files.size(), 10u);
    for (const auto& f : files) {
        if (f != "b.tle") {
            EXPECT_EQ(alpha.read(f), plain.read(f)) << f;
        }
    }

    // Here zelkomp is required: if it is not built, the test fails instead of being skipped.
    ASSERT_EQ(::access(programPath("zelkomp").c_str(), X_OK), 0);
    ::unlink(alpha.file("b.tle").c_str());
    RunOptions options;
    options.args = {"x"};
    auto info = runProgram(programPath("zelkomp"), alpha.path(), options);
    EXPECT_EQ(info.exitStatus, 0);
    for (const char* name : {"OSCAR7(AO-7)", "ISS(ZARYA)", "METEOSAT-10(MSG-3)", "XMM-NEWTON"}) {
        EXPECT_NE(info.out.find(std::string(" ist ") + name + "\n"), std::string::npos)
            << name << "\n"
            << info.out;
    }
}

// ---- OMM ----

// Runs the OMM helper of python3-sgp4 (tests/tools/omm_twins.py).
RunResult ommTool(const std::string& dir, const std::vector<std::string>& args) {
    // The interpreter is the program that is run, so the script comes first among its arguments,
    // followed by those for the script itself. The time limit is set higher because the helper may
    // work through thousands of sets.
    RunOptions options;
    options.args = {sourcePath("tests/tools/omm_twins.py")};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.timeoutSeconds = 120;
    return runProgram(toolPath(OutsideTool::python3Sgp4), dir, options);
}

// Empty parts in the middle are kept, but a separator at the very end adds no empty part: "a\nb\n"
// gives two lines. An empty last field of a row would therefore be missing from the result.
std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// The .SAT files of a directory, name -> bytes.
std::map<std::string, std::string> dataSetFiles(const TempDir& dir) {
    // Matches capital .SAT only and wants at least one character before it, so a bare ".SAT" does
    // not count. The map keeps the names sorted, which makes two directories easy to compare.
    std::map<std::string, std::string> files;
    for (const auto& name : dir.list()) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".SAT")
            files[name] = dir.read(name);
    }
    return files;
}

// The values of every set bahnkonv showed on the console, in order: the
// text after the 18-character label of its ten lines.
std::vector<std::vector<std::string>> shownSets(const std::string& console) {
    std::vector<std::vector<std::string>> sets;
    auto lines = splitOn(console, '\n');
    // The bound makes sure that ten lines are left before they are read, so a block cut short at
    // the end is ignored and not read past the end.
    for (std::size_t i = 0; i + 10 <= lines.size(); ++i) {
        if (lines[i].rfind("SATELLITE:", 0) != 0)
            continue;
        std::vector<std::string> values;
        // A label with nothing behind it is exactly 18 characters long and gives an empty value. A
        // shorter line would make substr throw.
        for (std::size_t k = i; k < i + 10; ++k) values.push_back(lines[k].substr(18));
        sets.push_back(values);
        // Together with the loop's own step this moves on by ten lines, past the set just read.
        // The empty line and the file message are then skipped one by one.
        i += 9;
    }
    return sets;
}

// Every set bahnkonv showed for `console` against sgp4.omm's reading of the
// same OMM file: the epoch digit for digit, the other values within half a
// unit of their last written digit.
void expectValuesAsSgp4ReadsThem(const std::string& dir, const std::string& ommFile,
                                 const std::string& console) {
    // The helper prints one line for each set with ten fields separated by tabs, in the order of
    // the console lines, so the same index fits both sides.
    auto values = ommTool(dir, {"values", ommFile});
    ASSERT_EQ(values.exitStatus, 0) << values.err;
    auto rows = splitOn(values.out, '\n');
    auto sets = shownSets(console);
    // An ASSERT returns only from this function, not from the test that called it. Here it also
    // prevents the loop from indexing past the shorter list.
    ASSERT_EQ(sets.size(), rows.size()) << ommFile;
    // Indexed like the fields. The first two entries are fillers, as name and epoch are compared
    // as text. Angles have four decimals, so 0.5e-4; eccentricity has seven; mean motion and decay
    // rate have eight.
    const double halfUnit[] = {0, 0, 0.5e-4, 0.5e-4, 0.5e-7, 0.5e-4, 0.5e-4, 0.5e-8, 0.5e-8};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto row = splitOn(rows[k], '\t');
        ASSERT_EQ(row.size(), 10u) << rows[k];
        const auto& shown = sets[k];
        std::string name = row[0];
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        EXPECT_EQ(shown[0], name) << ommFile << " set " << k;
        EXPECT_EQ(shown[1], row[1]) << row[0];
        for (std::size_t v = 2; v <= 8; ++v) {
            double expected = std::strtod(row[v].c_str(), nullptr);
            double got = std::strtod(shown[v].c_str(), nullptr);
            // The small extra allows for binary rounding: a value lying exactly halfway between
            // two written digits could otherwise fail by the last bit of the subtraction.
            EXPECT_LE(std::fabs(got - expected), halfUnit[v] * (1 + 1e-6) + 1e-12)
                << row[0] << " value " << v << ": " << shown[v] << " / " << row[v];
        }
        // The field has five columns, so only the last five digits can be shown: 123456 would
        // appear as 23456. Going through a number also drops leading blanks and zeros.
        EXPECT_EQ(shown[9], std::to_string(std::stol(row[9]) % 100000)) << row[0];
    }
}

// VANGUARD 1 as the sample OMM files of python3-sgp4 give it, by hand:
// 13 October 2020 is day 274 + 13 = 287 of a leap year, 04:52:48.47232 is
// 17568.47232 s = 0.20333880 day; MEAN_MOTION_DOT -1.6E-7 is -.00000016.
const std::vector<std::string> vanguardLines = {
    "SATELLITE:        VANGUARD1",   "EPOCH TIME:       20287.20333880",
    "INCLINATION:      34.2443",     "RA OF NODE:       225.5254",
    "ECCENTRICITY:     0.1845686",   "ARG OF PERIGEE:   162.2516",
    "MEAN ANOMALY:     205.2356",    "MEAN MOTION:      10.84869164",
    "DECAY RATE:       -0.00000016", "EPOCH REV:        21814",
};

// The CSV and the XML sample must both give VANGUARD 1 as worked out by hand, and then agree with
// sgp4's own reading of the same file, which guards against a slip in the hand calculation.
TEST(BahnkonvOmm, ConvertsTheSampleFilesOfPythonSgp4) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::python3Sgp4);
    for (const char* sample : {"sample_omm.csv", "sample_omm.xml"}) {
        TempDir dir;
        auto copied = ommTool(dir.path(), {"samples", dir.path()});
        ASSERT_EQ(copied.exitStatus, 0) << copied.err;
        auto r = bahnkonv(dir, {sample});
        EXPECT_EQ(r.exitStatus, 0) << sample;
        EXPECT_EQ(r.err, "") << sample;
        // "VANGUARD 1": ten characters, the fourth deleted twice, the blank dropped.
        EXPECT_EQ(r.out, consoleFor(vanguardLines, "VANARD1.SAT")) << sample;
        // BSTAR -0.22483e-4 in both sample files.
        EXPECT_EQ(dir.read("VANARD1.SAT"), join(withBstar(vanguardLines, "-0.22483E-4"), crlf))
            << sample;
        expectValuesAsSgp4ReadsThem(dir.path(), sample, r.out);
    }
}

// The OMM files made by python3-sgp4 give B* as a binary double prints it
// (0.0007853599999999999 for the columns' 78536-3), and bahnkonv keeps
// those digits: each file is the two-line set's file but for them, and its
// B* is the same number within the double's precision.
void expectSameFilesUpToBstarDigits(const std::map<std::string, std::string>& got,
                                    const std::map<std::string, std::string>& expected,
                                    const std::string& form) {
    ASSERT_EQ(got.size(), expected.size()) << form;
    // Starting with the line end before it, the label can only match at the beginning of a line.
    const std::string label = "\r\nBSTAR:            ";
    // Returns the file without its BSTAR line and hands the number out through the reference.
    // Without such a line the file comes back whole and the number is left as it was.
    auto split = [&](const std::string& file, double& bstar) {
        auto at = file.find(label);
        if (at == std::string::npos)
            return file;
        auto end = file.find("\r\n", at + label.size());
        bstar =
            std::strtod(file.substr(at + label.size(), end - at - label.size()).c_str(), nullptr);
        return file.substr(0, at) + file.substr(end);
    };
    for (const auto& [name, bytes] : expected) {
        auto it = got.find(name);
        ASSERT_NE(it, got.end()) << form << " " << name;
        // Two different starting values: if the BSTAR line is missing from either file, or from
        // both, the numbers stay apart and the comparison below fails.
        double want = -1, have = -2;
        EXPECT_EQ(split(it->second, have), split(bytes, want)) << form << " " << name;
        // The tolerance is relative, as B* values differ widely in size. For a B* of 0 it is 0 as
        // well, so the other file must then give exactly 0.
        EXPECT_NEAR(have, want, std::fabs(want) * 1e-15) << form << " " << name;
    }
}

// The helper writes each set of the bulletin as two-line elements, CSV, XML and JSON. The two-line
// form is converted first, and the other three must give the same console text, the same warnings
// and, but for the digits of B*, the same files.
TEST(BahnkonvOmm, TwinsOfARealBulletinGiveTheFilesOfTheirTwoLineSets) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::python3Sgp4);
    TempDir made;
    made.write("large.tle", readFile(sourcePath("tests/fixtures/converter/large_lf.tle")));
    auto twins = ommTool(made.path(), {"twins", "large.tle", made.path()});
    ASSERT_EQ(twins.exitStatus, 0) << twins.err;
    EXPECT_EQ(twins.out, "2682\n");  // every set of the bulletin

    TempDir tle;
    tle.write("sets.tle", made.read("sets.tle"));
    auto expected = bahnkonv(tle, {"sets.tle"});
    ASSERT_EQ(expected.exitStatus, 0);
    auto files = dataSetFiles(tle);
    // Below the 2682 sets because some names shorten to the same file name and the later set
    // replaces the earlier one. The bound only rules out that a large part is missing.
    EXPECT_GT(files.size(), 2500u);
    for (const char* form : {"sets.csv", "sets.xml", "sets.json"}) {
        TempDir dir;
        // Named as a plain text file: the content decides the form.
        dir.write("elements.txt", made.read(form));
        auto r = bahnkonv(dir, {"elements.txt"});
        EXPECT_EQ(r.exitStatus, 0) << form;
        EXPECT_EQ(r.out, expected.out) << form;
        // The same warnings too: names that give one file name, nothing else.
        EXPECT_EQ(r.err, expected.err) << form;
        expectSameFilesUpToBstarDigits(dataSetFiles(dir), files, form);
        // Compares with the file in the helper's directory, since the copy that bahnkonv read is
        // named elements.txt.
        expectValuesAsSgp4ReadsThem(made.path(), form, r.out);
    }
}

// In an OMM source a set with a missing or impossible value is left out with a warning that names
// its position, its name and the field. The status depends on whether anything was converted: a
// bad set followed by a good one ends with 0, a bad set alone with 1.
TEST(BahnkonvOmm, SkipsASetThatLacksAFieldOrCannotHaveATwin) {
    // There is no BSTAR column, so the data set files expected here are the ten lines alone.
    const std::string fields =
        "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
        "MEAN_ANOMALY,NORAD_CAT_ID,REV_AT_EPOCH,MEAN_MOTION_DOT\r\n";
    const std::string vanguard =
        "VANGUARD 1,2020-10-13T04:52:48.472320,10.84869164,.1845686,34.2443,225.5254,162.2516,"
        "205.2356,5,21814,-1.6E-7\r\n";
    // Changes the first occurrence of a text in the intact row. The text must be in the row:
    // otherwise find gives npos and replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string row = vanguard;
        row.replace(row.find(from), from.size(), to);
        return row;
    };
    const std::string noSets = "Keine Bahnelemente in b.csv gefunden.\n";
    struct Case {
        std::string csv;
        std::string err;
        bool converted;
        const char* what;
    } cases[] = {
        {fields + replaced(",21814,", ",,"),
         "Warnung: Satz 1 (VANGUARD 1) in b.csv ohne REV_AT_EPOCH, nicht umgewandelt\n" + noSets,
         false, "an empty REV_AT_EPOCH"},
        {fields, noSets, false, "a header only"},
        {fields + replaced(".1845686", "1.2"),
         std::string(
             "Warnung: Satz 1 (VANGUARD 1) in b.csv: ECCENTRICITY ungültig, nicht umgewandelt\n"_cp437) +
             noSets,
         false, "an eccentricity of 1.2"},
        {fields + replaced("2020-10-13", "2020-13-13"),
         std::string(
             "Warnung: Satz 1 (VANGUARD 1) in b.csv: EPOCH ungültig, nicht umgewandelt\n"_cp437) +
             noSets,
         false, "month 13"},
        {fields + replaced("-1.6E-7", "1.5"),
         std::string(
             "Warnung: Satz 1 (VANGUARD 1) in b.csv: MEAN_MOTION_DOT ungültig, nicht umgewandelt\n"_cp437) +
             noSets,
         false, "a decay rate too big for its columns"},
        {fields + replaced("34.2443", "abc") + vanguard,
         std::string(
             "Warnung: Satz 1 (VANGUARD 1) in b.csv: INCLINATION ungültig, nicht umgewandelt\n"_cp437),
         true, "the second set converted"},
        {fields + vanguard, "", true, "an intact set"},
        // A control character in a name is shown as "?": the warning stays one line.
        {fields + replaced("VANGUARD 1,2020-10-13", "VAN\x1b[31mGUARD 1,2020-13-13"),
         std::string("Warnung: Satz 1 (VAN?[31mGUARD 1) in b.csv: EPOCH ungültig, nicht "
                     "umgewandelt\n"_cp437) +
             noSets,
         false, "an escape sequence in the name"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.csv", c.csv);
        auto r = bahnkonv(dir, {"b.csv"});
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.exitStatus, c.converted ? 0 : 1) << c.what;
        EXPECT_EQ(dir.exists("VANARD1.SAT"), c.converted) << c.what;
        if (c.converted) {
            EXPECT_EQ(dir.read("VANARD1.SAT"), join(vanguardLines, crlf)) << c.what;
        }
    }
}

// One satellite in many notations, each with the same expected lines, so a difference points to
// the reading of that form. No case may give a warning; a BSTAR of null simply counts as not
// given.
TEST(BahnkonvOmm, ReadsEachFormAsItsOwnRulesHaveIt) {
    const std::string vanguardJson =
        R"({"OBJECT_NAME": "VANGUARD 1", "EPOCH": "2020-10-13T04:52:48.472320",
            "MEAN_MOTION": 10.84869164, "ECCENTRICITY": 0.1845686, "INCLINATION": 34.2443,
            "RA_OF_ASC_NODE": 225.5254, "ARG_OF_PERICENTER": 162.2516,
            "MEAN_ANOMALY": 205.2356, "NORAD_CAT_ID": 5, "REV_AT_EPOCH": 21814,
            "MEAN_MOTION_DOT": -1.6e-7})";
    // Cuts the name out and puts a mark in its place; 10 is the length of "VANGUARD 1". The name
    // inserted later is raw JSON text, so quotes in it must already have their backslashes.
    const std::string withName = vanguardJson.substr(0, vanguardJson.find("VANGUARD 1")) + "%s" +
                                 vanguardJson.substr(vanguardJson.find("VANGUARD 1") + 10);
    auto named = [&](const std::string& name) {
        std::string text = withName;
        text.replace(text.find("%s"), 2, name);
        return text;
    };
    // VANGUARD 1, "Jr.": without its dot 16 characters, of which the first
    // three and the last five stay: VAN "Jr", then without the blank.
    std::vector<std::string> quoted = vanguardLines;
    quoted[0] = "SATELLITE:        VANGUARD1,\"Jr.\"";
    struct Case {
        std::string name, content;
        std::string file;                // the data set file it must give
        std::vector<std::string> lines;  // and its lines
        const char* what;
        // Cases without BSTAR in their source leave this null and expect a file of ten lines. Only
        // the bulletin that starts with a brace, being a two-line set, has one.
        const char* bstar = nullptr;  // the BSTAR line's value, if any
    } cases[] = {
        {"b.json", "[" + vanguardJson + "]", "VANARD1.SAT", vanguardLines, "a JSON list"},
        {"b.json", "\xEF\xBB\xBF  " + vanguardJson, "VANARD1.SAT", vanguardLines,
         "one JSON object behind a byte order mark"},
        // Element services often quote every number in their JSON.
        {"b.json",
         R"([{"OBJECT_NAME":"VANGUARD 1","EPOCH":"2020-10-13T04:52:48.472320","MEAN_MOTION":"10.84869164",)"
         R"("ECCENTRICITY":".1845686","INCLINATION":"34.2443","RA_OF_ASC_NODE":"225.5254",)"
         R"("ARG_OF_PERICENTER":"162.2516","MEAN_ANOMALY":"205.2356","NORAD_CAT_ID":"5",)"
         R"("REV_AT_EPOCH":"21814","MEAN_MOTION_DOT":"-.00000016","BSTAR":null}])",
         "VANARD1.SAT", vanguardLines, "numbers as strings"},
        {"b.json", "[" + named(R"(VANGUARD 1, \"Jr.\")") + "]", "VAN\"Jr\".SAT", quoted,
         "a name with an escaped quote"},
        {"b.csv",
         "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
         "ARG_OF_PERICENTER,MEAN_ANOMALY,REV_AT_EPOCH,MEAN_MOTION_DOT\n"
         "\"VANGUARD 1, \"\"Jr.\"\"\",2020-10-13T04:52:48.472320,10.84869164,.1845686,34.2443,"
         "225.5254,162.2516,205.2356,21814,-1.6E-7\n",
         "VAN\"Jr\".SAT", quoted, "a quoted CSV field with a comma and quotes"},
        {"b.xml",
         "<?xml version=\"1.0\"?>\n<ndm><omm><body><segment><metadata>"
         "<OBJECT_NAME>VANGUARD 1, &quot;Jr.&quot;</OBJECT_NAME></metadata><data><meanElements>"
         "<EPOCH>2020-287T04:52:48.47232Z</EPOCH><MEAN_MOTION units=\"rev/day\">10.84869164"
         "</MEAN_MOTION><ECCENTRICITY>0.1845686</ECCENTRICITY><INCLINATION>34.2443</INCLINATION>"
         "<RA_OF_ASC_NODE>225.5254</RA_OF_ASC_NODE><ARG_OF_PERICENTER>162.2516</ARG_OF_PERICENTER>"
         "<MEAN_ANOMALY>205.2356</MEAN_ANOMALY></meanElements><tleParameters>"
         "<REV_AT_EPOCH>21814</REV_AT_EPOCH><MEAN_MOTION_DOT>-1.6E-7</MEAN_MOTION_DOT>"
         "</tleParameters></data></segment></body></omm></ndm>\n",
         "VAN\"Jr\".SAT", quoted, "XML with an entity, a unit and a day-of-year epoch"},
        // Text that only looks like OMM is read as a bulletin.
        {"b.json", "{ weekly elements }\n" + join(issSet, "\n"), "ISSARYA).SAT", issLines,
         "a bulletin that begins with a brace", "0.38550E-4"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write(c.name, c.content);
        auto r = bahnkonv(dir, {c.name});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(r.out, consoleFor(c.lines, c.file)) << c.what;
        // Stops here if the file is missing, because the comparison below has to read it.
        ASSERT_TRUE(dir.exists(c.file)) << c.what << "\n" << r.out;
        EXPECT_EQ(dir.read(c.file), join(c.bstar ? withBstar(c.lines, c.bstar) : c.lines, crlf))
            << c.what;
    }
}

// An eccentricity written as -0 is 0, as in every other notation of it.
TEST(BahnkonvOmm, AnEccentricityOfMinusZeroIsZero) {
    // The run with a plain 0 is the yardstick. Console and file for "-0.0" must equal it byte for
    // byte, so no minus sign may get through to the written eccentricity.
    const std::string fields =
        "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
        "MEAN_ANOMALY,NORAD_CAT_ID,REV_AT_EPOCH,MEAN_MOTION_DOT\r\n";
    auto row = [](const char* eccentricity) {
        return std::string("VANGUARD 1,2020-10-13T04:52:48.472320,10.84869164,") + eccentricity +
               ",34.2443,225.5254,162.2516,205.2356,5,21814,-1.6E-7\r\n";
    };
    TempDir plus, minus;
    plus.write("b.csv", fields + row("0"));
    minus.write("b.csv", fields + row("-0.0"));
    auto r0 = bahnkonv(plus, {"b.csv"});
    auto r1 = bahnkonv(minus, {"b.csv"});
    ASSERT_EQ(r0.exitStatus, 0) << r0.err;
    EXPECT_EQ(r1.exitStatus, 0) << r1.err;
    EXPECT_EQ(r1.err, "");
    EXPECT_EQ(r1.out, r0.out);
    ASSERT_TRUE(minus.exists("VANARD1.SAT"));
    EXPECT_EQ(minus.read("VANARD1.SAT"), plus.read("VANARD1.SAT"));
}

// An OMM source is held in memory whole while it is read: one beyond 256 MiB
// is not read as OMM, and nothing aborts. The file is sparse, so it takes no
// room on the disk.
TEST(BahnkonvOmm, AnOmmFileBeyondTheLimitIsNotHeldInMemory) {
    // The bracket makes the content look like JSON. Extending the file with truncate adds zero
    // bytes up to two bytes over 256 MiB, just beyond the limit.
    TempDir dir;
    dir.write("big.json", "[");
    ASSERT_EQ(::truncate(dir.file("big.json").c_str(), (off_t{256} << 20) + 2), 0);
    // The 256 MiB are read before they are refused, which takes its time in
    // a sanitizer build on a loaded machine.
    RunOptions options;
    options.args = {"big.json"};
    options.timeoutSeconds = 120;
    auto r = testsupport::runProgram(programPath("bahnkonv"), dir.path(), options);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");
    // Two messages in turn: why the file was refused, then that no elements were found. Nothing
    // goes to standard output and no file is written.
    EXPECT_EQ(r.err, std::string("big.json ist kein lesbares OMM (JSON): größer als 256 MiB\n"
                                 "Keine Bahnelemente in big.json gefunden.\n"_cp437));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"big.json"});
}

// Each text is recognisable as its form and then breaks: closing tags that do not match, an object
// that stops in the middle, and a quoted field that is never closed. The form must be named in the
// message, so a broken OMM file is not passed off as a bulletin without sets.
TEST(BahnkonvOmm, SaysWhenAnOmmFileCannotBeRead) {
    struct Case {
        std::string name, content, form;
    } cases[] = {
        {"b.xml", "<ndm><omm><body><segment><metadata></omm>", "XML"},
        {"b.json", "[{\"OBJECT_NAME\": \"VANGUARD 1\",", "JSON"},
        {"b.csv", "OBJECT_NAME,EPOCH,NORAD_CAT_ID\n\"VANGUARD 1,2020-10-13T04:52:48,5\n", "CSV"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write(c.name, c.content);
        auto r = bahnkonv(dir, {c.name});
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // Only the beginning is compared, which leaves the byte position open, as it depends on
        // where the parser notices the error.
        const std::string prefix =
            c.name + " ist kein lesbares OMM (" + c.form + "): Syntaxfehler bei Byte ";
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nKeine Bahnelemente in " + c.name + " gefunden.\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(dir.list(), std::vector<std::string>{c.name}) << c.name;
    }
}

// Only the sets named after the source: by name line (outer blanks and
// letter case aside) or by catalogue number (leading zeros aside). Each file
// is the one the whole bulletin's conversion writes, byte for byte, and the
// console shows the blocks of those sets, in the bulletin's order.
TEST(BahnkonvNames, ConvertsOnlyTheNamedSetsOfTheWholeBulletin) {
    // The full conversion provides both yardsticks: the files to compare with, and the console
    // text cut up by file name, from which the output expected for a choice of sets is put
    // together.
    const std::string bulletin = readFile(sourcePath("tests/fixtures/converter/large_lf.tle"));
    TempDir full;
    full.write("large.tle", bulletin);
    auto all = bahnkonv(full, {"large.tle"});
    ASSERT_EQ(all.exitStatus, 0);
    const auto allFiles = dataSetFiles(full);
    // The console of the full run, one block per set, by the file it wrote.
    std::map<std::string, std::string> blockOf;
    std::vector<std::string> order;
    // Cuts the console text into blocks that end with the success line; 6 is the length of "\nFile
    // " and 9 that of " erzeugt\n". If the text stops in the middle of a block, find gives npos
    // and the test ends there instead of looping on.
    for (std::size_t start = 0; start < all.out.size();) {
        const std::size_t file = all.out.find("\nFile ", start);
        const std::size_t end = all.out.find(" erzeugt\n", file);
        ASSERT_NE(end, std::string::npos);
        const std::string name = all.out.substr(file + 6, end - file - 6);
        // Sets that share a file name are collected under one key, one block behind the other.
        blockOf[name] += all.out.substr(start, end + 9 - start);
        order.push_back(name);
        start = end + 9;
    }

    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> files;  // what the names choose
        std::string err;
        int status;
    };
    // A name has to match the whole name line, so "AO-7" is reported as not found. The names that
    // do match are still converted beside it, and the status is 1 as soon as one name finds
    // nothing.
    const std::vector<Case> cases = {
        {{"SAUDISAT 1C (SO-50)"}, {"SAUO-50).SAT"}, "", 0},
        {{"radfxsat (fox-1b)", "5", "27607"},
         {"SGP00005.SAT", "RADX-1B).SAT", "SAUO-50).SAT"},
         "",
         0},
        {{"  saudisat 1c (so-50) ", "AO-7", "NO SUCH SAT"},
         {"SAUO-50).SAT"},
         "Satellit \"AO-7\" nicht in large.tle gefunden\n"
         "Satellit \"NO SUCH SAT\" nicht in large.tle gefunden\n",
         1},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("large.tle", bulletin);
        std::vector<std::string> args = {"large.tle"};
        args.insert(args.end(), c.names.begin(), c.names.end());
        auto r = bahnkonv(dir, args);
        const std::string what = c.names[0];
        EXPECT_EQ(r.exitStatus, c.status) << what;
        EXPECT_EQ(r.err, c.err) << what;
        auto files = dataSetFiles(dir);
        std::vector<std::string> made;
        for (const auto& [name, content] : files) {
            made.push_back(name);
            ASSERT_EQ(allFiles.count(name), 1u) << name;
            EXPECT_EQ(content, allFiles.at(name)) << name;
        }
        std::vector<std::string> wanted = c.files;
        // The names in made come from a map and are already sorted, so the expected ones are
        // sorted too.
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(made, wanted) << what;
        std::string console;
        // Goes through the full run in order, so the expected text follows the bulletin and not
        // the arguments. This needs files written only once in the full run: a name that occurs
        // twice in order would add its joined blocks twice.
        for (const auto& name : order) {
            if (std::find(wanted.begin(), wanted.end(), name) != wanted.end())
                console += blockOf[name];
        }
        EXPECT_EQ(r.out, console) << what;
    }
}

// A name that matches nothing: no file, status 1, and the source is not
// "without element sets".
TEST(BahnkonvNames, ANameNotInTheSourceIsSaid) {
    // The bulletin does hold a set, so the message has to name the satellite that was not found
    // and must not say that the source has no elements.
    TempDir dir;
    dir.write("b.tle", join(oscar13Set, crlf));
    auto r = bahnkonv(dir, {"b.tle", "AO-7"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Satellit \"AO-7\" nicht in b.tle gefunden\n");
    EXPECT_TRUE(dataSetFiles(dir).empty());
    // By its catalogue number with and without the leading zeros.
    for (const char* number : {"19216", "019216"}) {
        auto byNumber = bahnkonv(dir, {"b.tle", number});
        EXPECT_EQ(byNumber.exitStatus, 0) << number;
        EXPECT_EQ(byNumber.out, consoleFor(oscar13Lines, "OSCAR13.SAT")) << number;
    }
}

// An empty or blank name (an unset shell variable) names no set: nothing is
// converted, not every set, and the name is not dropped beside the others.
TEST(BahnkonvNames, AnEmptyOrBlankNameConvertsNothing) {
    // One empty name stops the whole run before anything is converted, even beside names that are
    // in the bulletin. Arguments are counted from the source as number 1. The tab is shown as "?",
    // so that the message stays readable.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"b.tle", ""}, "Fehler: Argument 2 (\"\") nennt keinen Satelliten; nichts umgewandelt\n"},
        {{"b.tle", "OSCAR 13", "  "},
         "Fehler: Argument 3 (\"  \") nennt keinen Satelliten; nichts umgewandelt\n"},
        {{"b.tle", "", "OSCAR 13"},
         "Fehler: Argument 2 (\"\") nennt keinen Satelliten; nichts umgewandelt\n"},
        {{"b.tle", "19216", "\t"},
         "Fehler: Argument 3 (\"?\") nennt keinen Satelliten; nichts umgewandelt\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.tle", join(oscar13Set, crlf) + join(uo11Set, crlf));
        auto r = bahnkonv(dir, c.args);
        EXPECT_EQ(r.exitStatus, 1) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(dataSetFiles(dir).empty()) << c.err;
    }
}

// From 100000 on a catalogue number has the Alpha-5 form in two-line sets
// (A is 10, B 11, ...): either form finds the set, from a bulletin and from
// an OMM's NORAD_CAT_ID alike.
TEST(BahnkonvNames, ACatalogueNumberAndItsAlpha5FormFindTheSameSet) {
    std::vector<std::string> alpha = oscar13Set;
    // Replaces columns 3 to 7, the catalogue number, on both lines. They must agree, or the lines
    // would not be taken for a set.
    alpha[1].replace(2, 5, "A0000");
    alpha[2].replace(2, 5, "A0000");
    const std::string omm =
        R"([{"OBJECT_NAME": "VANGUARD 1", "EPOCH": "2020-10-13T04:52:48.472320",
             "MEAN_MOTION": 10.84869164, "ECCENTRICITY": 0.1845686, "INCLINATION": 34.2443,
             "RA_OF_ASC_NODE": 225.5254, "ARG_OF_PERICENTER": 162.2516,
             "MEAN_ANOMALY": 205.2356, "NORAD_CAT_ID": 112345, "REV_AT_EPOCH": 21814,
             "MEAN_MOTION_DOT": -1.6e-7, "BSTAR": -2.2483e-05}])";
    // A stands for 10, so A0000 is 100000; B stands for 11, so B2345 is 112345. The user may type
    // either form, the letter in either case, whichever form the source uses.
    struct Case {
        std::string source, content, wanted, file;
    } cases[] = {
        {"b.tle", join(alpha, crlf), "100000", "OSCAR13.SAT"},
        {"b.tle", join(alpha, crlf), "A0000", "OSCAR13.SAT"},
        {"b.tle", join(alpha, crlf), "a0000", "OSCAR13.SAT"},
        {"b.json", omm, "112345", "VANARD1.SAT"},
        {"b.json", omm, "B2345", "VANARD1.SAT"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write(c.source, c.content);
        auto r = bahnkonv(dir, {c.source, c.wanted});
        EXPECT_EQ(r.exitStatus, 0) << c.wanted << "\n" << r.err;
        EXPECT_TRUE(dir.exists(c.file)) << c.wanted;
        // Another number of the same last four digits finds nothing.
        TempDir other;
        other.write(c.source, c.content);
        // 10000 and 12345 are what is left of 100000 and 112345 when one digit is lost. A
        // comparison that dropped the letter or cut the number to five digits could wrongly find
        // the set.
        auto none = bahnkonv(other, {c.source, c.source == "b.tle" ? "10000" : "12345"});
        EXPECT_EQ(none.exitStatus, 1) << c.wanted;
        EXPECT_TRUE(dataSetFiles(other).empty()) << c.wanted;
    }
    TempDir dir;
    dir.write("b.json", omm);
    ASSERT_EQ(bahnkonv(dir, {"b.json"}).exitStatus, 0);
    // The OMM's BSTAR with its own digits.
    EXPECT_EQ(dir.read("VANARD1.SAT"), join(withBstar(vanguardLines, "-0.22483E-4"), crlf));
}

// Columns 54 to 61 that hold no number give no BSTAR line (a file the
// tracker would reject) and a warning; the set is converted all the same.
TEST(Bahnkonv, WritesNoBstarLineForColumnsThatHoldNoNumber) {
    // The eight columns are a sign or blank, five digits behind an assumed point, and the exponent
    // with its sign: "-11606-4" is -0.11606E-4. Zero is a number and gets its line; a letter O
    // among the digits or a "?" as exponent makes the field unusable.
    struct Case {
        const char* columns;  // 54 to 61 of line 1
        const char* bstar;    // null: no line
    } cases[] = {
        {"-11606-4", "-0.11606E-4"},
        {" 00000+0", "0.00000E+0"},
        {" 1O000-3", nullptr},
        {" 10000-?", nullptr},
    };
    for (const auto& c : cases) {
        std::vector<std::string> set = oscar13Set;
        // Index 53 is column 54. The length stays eight, so the columns behind it do not move.
        set[1].replace(53, 8, c.columns);
        TempDir dir;
        dir.write("b.tle", join(set, crlf));
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 0) << c.columns;
        EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT")) << c.columns;
        const std::string warning =
            "Warnung: B* (Spalten 54 bis 61) keine Zahl in Zeile 2 von b.tle (OSCAR 13); ohne "
            "BSTAR-Zeile\n";
        const bool warned = r.err.find(warning) != std::string::npos;
        EXPECT_EQ(warned, c.bstar == nullptr) << c.columns << "\n" << r.err;
        EXPECT_EQ(dir.read("OSCAR13.SAT"),
                  join(c.bstar ? withBstar(oscar13Lines, c.bstar) : oscar13Lines, crlf))
            << c.columns;
    }
}

// An OMM's BSTAR that is no number: the set is converted without the line.
TEST(BahnkonvOmm, AnUnusableBstarGivesNoLineAndAWarning) {
    // Unlike the other fields of an OMM set, BSTAR may be missing or wrong without costing the
    // set: it is converted with status 0 and only the eleventh line is left out.
    const std::string header =
        "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
        "MEAN_ANOMALY,NORAD_CAT_ID,REV_AT_EPOCH,MEAN_MOTION_DOT,BSTAR\r\n";
    auto row = [](const char* bstar) {
        return std::string(
                   "VANGUARD 1,2020-10-13T04:52:48.472320,10.84869164,.1845686,34.2443,"
                   "225.5254,162.2516,205.2356,5,21814,-1.6E-7,") +
               bstar + "\r\n";
    };
    // A usable value is rewritten with its digits behind the point, so -2.2483E-5 becomes
    // -0.22483E-4. An empty field is silently no BSTAR. Text behind the number and a value as
    // large as 1e39 are refused with a warning.
    struct Case {
        const char* bstar;
        const char* line;  // null: none
        std::string err;
    } cases[] = {
        {"-2.2483E-5", "-0.22483E-4", ""},
        {"", nullptr, ""},  // an empty field is no field
        {"0.2E-3x", nullptr,
         std::string("Warnung: Satz 1 (VANGUARD 1) in b.csv: BSTAR ungültig, ohne BSTAR-Zeile "
                     "umgewandelt\n"_cp437)},
        {"1e39", nullptr,
         std::string("Warnung: Satz 1 (VANGUARD 1) in b.csv: BSTAR ungültig, ohne BSTAR-Zeile "
                     "umgewandelt\n"_cp437)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.csv", header + row(c.bstar));
        auto r = bahnkonv(dir, {"b.csv"});
        EXPECT_EQ(r.exitStatus, 0) << c.bstar;
        EXPECT_EQ(r.err, c.err) << c.bstar;
        EXPECT_EQ(r.out, consoleFor(vanguardLines, "VANARD1.SAT")) << c.bstar;
        EXPECT_EQ(dir.read("VANARD1.SAT"),
                  join(c.line ? withBstar(vanguardLines, c.line) : vanguardLines, crlf))
            << c.bstar;
    }
}

}  // namespace
