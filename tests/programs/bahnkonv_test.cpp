// bahnkonv run as a user runs it: a bulletin in a fresh directory, the
// console text and the data set files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;
using namespace platform::literals;

const std::string crlf = "\r\n";

RunResult bahnkonv(const TempDir& dir, std::vector<std::string> args) {
    RunOptions options;
    options.args = std::move(args);
    return runProgram(programPath("bahnkonv"), dir.path(), options);
}

// Runs bahnkonv with no file allowed to grow: every write to a file fails.
RunResult bahnkonvWithoutFileSpace(const TempDir& dir, const std::string& source) {
    RunOptions options;
    options.args = {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"", programPath("bahnkonv"),
                    source};
    return runProgram("/bin/sh", dir.path(), options);
}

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
const std::vector<std::string> oscar13Lines = {
    "SATELLITE:        OSCAR13",         "EPOCH TIME:       91001.12345678",
    "INCLINATION:      57.1234",         "RA OF NODE:       120.4567",
    "ECCENTRICITY:     0.7128000",       "ARG OF PERIGEE:   200.1234",
    "MEAN ANOMALY:     10.5678",         "MEAN MOTION:      2.09712345",
    "DECAY RATE:       -0.00000130",     "EPOCH REV:        1234",
};
// UO-11 with a blank in the decay sign column and a short line 2.
const std::vector<std::string> uo11Set = {
    "  UOSAT 2  ",
    "1 14781U 84021B   18020.70748358  .00000070  00000-0  14796-4 0  9997",
    "2 14781  97.6694  63.0532 0008022 197.3881 162.7059 14.829",
};
const std::vector<std::string> uo11Lines = {
    "SATELLITE:        UOSAT2",          "EPOCH TIME:       18020.70748358",
    "INCLINATION:      97.6694",         "RA OF NODE:       63.0532",
    "ECCENTRICITY:     0.0008022",       "ARG OF PERIGEE:   197.3881",
    "MEAN ANOMALY:     162.7059",        "MEAN MOTION:      14.829",
    "DECAY RATE:       0.00000070",      "EPOCH REV:        ",
};

std::string consoleFor(const std::vector<std::string>& lines, const std::string& file) {
    return join(lines, "\n") + "\nFile " + file + " erzeugt\n";
}

TEST(Bahnkonv, WithoutArgumentPrintsTheHelpText) {
    TempDir dir;
    auto r = bahnkonv(dir, {});
    EXPECT_EQ(r.exitStatus, 0);
    std::string expected =
        "Zelkora BAHNKONV v1.3   (c) Zelkora-Projekt, MIT-Lizenz\n"
        "\n"
        "Dieses Programm wandelt die in Packet-Radio verbreiteten Bahndaten\n" +
        std::string("im NASA-Format in die Datensätze von Zelkora um. Bestehende Datensätze\n"_cp437) +
        std::string("werden geändert.\n"_cp437) +
        "\n"
        "   Syntax:   bahnkonv <Quelldatei>\n"
        "\n" +
        std::string("Der Name der Quelldatei muß vollständig und mit Erweiterung angegeben werden.\n"_cp437) +
        "\n" +
        std::string("Zelkora-Projekt: Programme für den Funkbetrieb über Amateurfunksatelliten.\n"_cp437) +
        std::string("Freie Software unter der MIT-Lizenz: Nutzung, Weitergabe und Änderung\n"_cp437) +
        std::string("erlaubt, ohne jede Gewähr.\n"_cp437) + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_TRUE(dir.list().empty());
}

TEST(Bahnkonv, NamesTheSourceByItsFirstTwelveCharactersInAnyCase) {
    TempDir dir;
    dir.write("bulletin.tle", join(oscar13Set, crlf));
    struct Case {
        const char* argument;
        const char* console;
    } cases[] = {
        {"missing.tle", "File missing.tle nicht gefunden\n"},
        {"bulletin.tle.old", nullptr},  // cut to bulletin.tle
        {"BULLETIN.TLE", nullptr},
        {"bulletin.tl", "File bulletin.tl nicht gefunden\n"},
        {".", "File . nicht gefunden\n"},  // a directory is no source file
    };
    for (const auto& c : cases) {
        ::unlink(dir.file("OSCAR13.SAT").c_str());
        auto r = bahnkonv(dir, {c.argument, "ignored.tle"});
        EXPECT_EQ(r.exitStatus, 0) << c.argument;
        if (c.console != nullptr) {
            EXPECT_EQ(r.out, c.console) << c.argument;
            EXPECT_FALSE(dir.exists("OSCAR13.SAT")) << c.argument;
        } else {
            EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT")) << c.argument;
            EXPECT_TRUE(dir.exists("OSCAR13.SAT")) << c.argument;
        }
    }
}

TEST(Bahnkonv, CutsTheColumnsAndWritesCrLfLines) {
    TempDir dir;
    // LF line ends, and the last line without any.
    std::string text = join(oscar13Set, "\n") + join(uo11Set, "\n");
    text.pop_back();
    dir.write("b.tle", text);
    auto r = bahnkonv(dir, {"b.tle"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT") + consoleFor(uo11Lines, "UOSAT2.SAT"));
    EXPECT_EQ(dir.read("OSCAR13.SAT"), join(oscar13Lines, crlf));
    EXPECT_EQ(dir.read("UOSAT2.SAT"), join(uo11Lines, crlf));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"OSCAR13.SAT", "UOSAT2.SAT", "b.tle"}));
}

TEST(Bahnkonv, ExaminesEveryRunOfThreeLines) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> files;
        const char* what;
    } cases[] = {
        {{"junk", "more junk", oscar13Set[0], oscar13Set[1], oscar13Set[2], "trailer"},
         {"OSCAR13.SAT"}, "a set among other lines"},
        {{oscar13Set[1], oscar13Set[2]}, {}, "fewer than three lines"},
        {{oscar13Set[0], "1 A9216U" + oscar13Set[1].substr(8), oscar13Set[2]}, {},
         "a line 1 whose third character is A"},
        {{oscar13Set[0], oscar13Set[2], oscar13Set[1]}, {}, "lines 1 and 2 the wrong way round"},
        {{oscar13Set[0], "1" + oscar13Set[1].substr(2), oscar13Set[2]}, {}, "no blank after the 1"},
        {{oscar13Set[0], oscar13Set[1], oscar13Set[2], uo11Set[0], uo11Set[1], uo11Set[2]},
         {"OSCAR13.SAT", "UOSAT2.SAT"}, "two sets, the last one at the end of the file"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("b.tle", join(c.lines, crlf));
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        auto files = dir.list();
        files.erase(std::remove(files.begin(), files.end(), "b.tle"), files.end());
        EXPECT_EQ(files, c.files) << c.what;
        if (c.files.empty()) {
            EXPECT_EQ(r.out, "") << c.what;
        }
    }
}

TEST(Bahnkonv, KeepsTheFirstLineAndTheAaAndDaLinesOfTheOldFile) {
    const std::string oldHead = "SATELLITE:        AO-13 (alt)\r\n" + join(
        std::vector<std::string>(oscar13Lines.begin() + 1, oscar13Lines.end()), crlf);
    const std::string newTail = join(std::vector<std::string>(oscar13Lines.begin() + 1,
                                                              oscar13Lines.end()), crlf);
    const std::string aa = "AA:               12.500", da = "DA:               -3.250";
    const std::string alon = "ALON:             180.000", alat = "ALAT:             0.000";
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
    };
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
              join(oscar13Lines, crlf) + "AA:               1\r\nDA:               2\r\n");
    struct stat st;
    ASSERT_EQ(::stat(dir.file("oscar13.sat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Bahnkonv, ASetConvertedTwiceFindsTheFileOfItsFirstTurn) {
    TempDir dir;
    std::vector<std::string> again = oscar13Set;
    again[0] = "OS.CAR 13";  // another name line, the same file name
    again[2][10] = '8';         // inclination 58.1234
    dir.write("b.tle", join(oscar13Set, crlf) + join(again, crlf));
    auto r = bahnkonv(dir, {"b.tle"});
    std::vector<std::string> second = oscar13Lines;
    second[2] = "INCLINATION:      58.1234";
    second[0] = "SATELLITE:        OS.CAR13";
    EXPECT_EQ(r.out, consoleFor(oscar13Lines, "OSCAR13.SAT") + consoleFor(second, "OSCAR13.SAT"));
    second[0] = oscar13Lines[0];  // the file keeps the name line of the first turn
    EXPECT_EQ(dir.read("OSCAR13.SAT"), join(second, crlf));
}

TEST(Bahnkonv, WritesNoHiddenFileForANameWithoutLetters) {
    TempDir dir;
    std::vector<std::string> set = oscar13Set;
    set[0] = " . . ";
    dir.write("b.tle", join(set, crlf) + join(uo11Set, crlf));
    auto r = bahnkonv(dir, {"b.tle"});
    std::vector<std::string> shown = oscar13Lines;
    shown[0] = "SATELLITE:        ..";
    EXPECT_EQ(r.out, join(shown, "\n") + "\n" +
                         std::string("File .SAT wird nicht erzeugt: der Satellitenname ergibt keinen "
                                     "Dateinamen\n"_cp437) +
                         consoleFor(uo11Lines, "UOSAT2.SAT"));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"UOSAT2.SAT", "b.tle"}));
}

TEST(Bahnkonv, AFailedWriteLeavesTheOldFileAsItWasAndGoesOn) {
    const std::string failed(("File OSCAR13.SAT läßt sich nicht öffnen\n"_cp437));
    const std::string old = "SATELLITE:        OLD\r\nAA:               5\r\nno line end";
    {
        // No room in any file: the old file stays, nothing else is left behind.
        TempDir dir;
        dir.write("b.tle", join(oscar13Set, crlf) + join(uo11Set, crlf));
        dir.write("OSCAR13.SAT", old);
        auto r = bahnkonvWithoutFileSpace(dir, "b.tle");
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, join(oscar13Lines, "\n") + "\n" + failed + join(uo11Lines, "\n") + "\n" +
                             std::string("File UOSAT2.SAT läßt sich nicht öffnen\n"_cp437));
        EXPECT_EQ(dir.read("OSCAR13.SAT"), old);
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"OSCAR13.SAT", "b.tle"}));
    }
    {
        // A directory where the file should go is left alone; the next set is written.
        TempDir dir;
        dir.write("b.tle", join(oscar13Set, crlf) + join(uo11Set, crlf));
        ASSERT_EQ(::mkdir(dir.file("OSCAR13.SAT").c_str(), 0755), 0);
        dir.write("OSCAR13.SAT/keep", "x");
        auto r = bahnkonv(dir, {"b.tle"});
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, join(oscar13Lines, "\n") + "\n" + failed + consoleFor(uo11Lines, "UOSAT2.SAT"));
        EXPECT_EQ(dir.read("OSCAR13.SAT/keep"), "x");
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"OSCAR13.SAT", "UOSAT2.SAT", "b.tle"}));
    }
}

TEST(Bahnkonv, ConvertsARealBulletinThatTheTrackerLoads) {
    const std::vector<std::string> names = {
        "OSCAR7(AO-7)",     "UOSAT2(UO-11)",   "JAS-2(FO-29)", "ISS(ZARYA)",  "SAUDISAT1C(SO-50)",
        "FUNCUBE-1(AO-73)", "MOLNIYA1-29",     "XMM-NEWTON",   "METEOSAT-10(MSG-3)",
    };
    TempDir crlfDir, lfDir;
    crlfDir.write("small.tle", readFile(sourcePath("tests/fixtures/converter/small_crlf.tle")));
    lfDir.write("small.tle", readFile(sourcePath("tests/fixtures/converter/small_lf.tle")));
    auto r = bahnkonv(crlfDir, {"small.tle"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(bahnkonv(lfDir, {"small.tle"}).out, r.out);
    auto files = crlfDir.list();
    EXPECT_EQ(files, (std::vector<std::string>{"FUNO-73).SAT", "ISSARYA).SAT", "JASO-29).SAT",
                                               "METSG-3).SAT", "MOL1-29.SAT", "OSCAO-7).SAT",
                                               "SAUO-50).SAT", "UOSO-11).SAT", "XMMEWTON.SAT",
                                               "small.tle"}));
    for (const auto& f : files) {
        if (f == "small.tle") continue;
        EXPECT_EQ(crlfDir.read(f), lfDir.read(f)) << f;
    }
    // The ISS set by hand from its two lines.
    EXPECT_EQ(crlfDir.read("ISSARYA).SAT"),
              join({"SATELLITE:        ISS(ZARYA)", "EPOCH TIME:       18020.89808844",
                    "INCLINATION:      51.6424", "RA OF NODE:       32.9776",
                    "ECCENTRICITY:     0.0003646", "ARG OF PERIGEE:   28.7227",
                    "MEAN ANOMALY:     39.5332", "MEAN MOTION:      15.54190080",
                    "DECAY RATE:       0.00002078", "EPOCH REV:        9561"},
                   crlf));
    for (const auto& name : names) {
        EXPECT_NE(r.out.find("SATELLITE:        " + name + "\n"), std::string::npos) << name;
    }

    if (::access(programPath("zelkomp").c_str(), X_OK) != 0) {
        GTEST_SKIP() << "zelkomp is not built in this tree";
    }
    ::unlink(crlfDir.file("small.tle").c_str());
    RunOptions options;
    options.args = {"x"};
    auto info = runProgram(programPath("zelkomp"), crlfDir.path(), options);
    EXPECT_EQ(info.exitStatus, 0);
    for (const auto& name : names) {
        EXPECT_NE(info.out.find(" ist " + name + "\n"), std::string::npos) << name << "\n" << info.out;
    }
}

}  // namespace
