// lagekor run as a user runs it: answers piped in or typed on a terminal,
// the console text, the exit status and the data set file it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/pty_child.hpp"

namespace {

using namespace testsupport;
using namespace platform::literals;

const std::string crlf = "\r\n";
const std::string banner =
    " Zelkora Hilfsprogramm LAGEKOR v1.1   (c) Zelkora-Projekt, MIT-Lizenz\n\n";
const std::string prompts = " ALON :  ALAT :  Tag  :  Monat:  Jahr : 19\n UTC  : \n";

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + crlf;
    return text;
}

// Lines 1 to 10 as the converter writes them: i 57, node 100, perigee 180.
const std::vector<std::string> head = {
    "SATELLITE:        OSCAR13",     "EPOCH TIME:       91053.50000000",
    "INCLINATION:      57.0000",     "RA OF NODE:       100.0000",
    "ECCENTRICITY:     0.7000000",   "ARG OF PERIGEE:   180.0000",
    "MEAN ANOMALY:     10.5678",     "MEAN MOTION:      2.05000000",
    "DECAY RATE:       -0.00000130", "EPOCH REV:        1234",
};
const std::string twelveLines =
    join(head) + "ALON:             10.000\r\nALAT:             5.000\r\n";

RunResult lagekor(const TempDir& dir, std::vector<std::string> args, const std::string& answers) {
    RunOptions options;
    options.args = std::move(args);
    options.stdinText = answers;
    return runProgram(programPath("lagekor"), dir.path(), options);
}

// At the epoch, the axis to perigee at the descending node: AA 280, DA 0.
const std::string atEpoch = "0\n0\n22\n2\n91\n12\n";
const std::string atEpochResults =
    "\nALON=0.000000000\nALAT=0.000000000\nAA=280.000000000\nDA=0.000000000\n";
const std::string atEpochFile = join(head) +
                                "ALON:             0.000\r\n"
                                "ALAT:             0.000\r\n"
                                "AA:               280.000\r\n"
                                "DA:               0.000\r\n";

TEST(Lagekor, WithoutOneArgumentShowsTheHelpText) {
    const std::string help =
        " LAGEKOR dient zur Transformation von aLON und aLAT auf beliebige\n"
        " Bahndaten. Der Zeitpunkt der Lagedaten muss grob bekannt sein.\n"
        " Beim Aufruf wird der Name des Datensatzes, auf den die Lagedaten\n"
        " angepasst werden sollen, als Parameter uebergeben:\n"
        "\n"
        "   LAGEKOR <name(.SAT)>\n"
        "\n"
        " LAGEKOR gehoert zum Zelkora-Projekt und ist freie Software (MIT-Lizenz).\n"
        " Weitergabe und Aenderung erlaubt; Benutzung ohne jede Gewaehr.\n"
        "\n";
    TempDir dir;
    dir.write("OSCAR.SAT", twelveLines);
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"oscar", "x"}}) {
        auto r = lagekor(dir, args, atEpoch);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, banner + help);
    }
    EXPECT_EQ(dir.read("OSCAR.SAT"), twelveLines);
}

TEST(Lagekor, WritesTheFourAttitudeLinesAndKeepsFourteenLines) {
    TempDir dir;
    dir.write("oscar.SAT", twelveLines + "AA:               1.000\r\nDA:               2.000\r\n");
    auto r = lagekor(dir, {"oscar.13x"}, atEpoch);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, banner + prompts + atEpochResults + "\nFile oscar.SAT bearbeitet.\n");
    EXPECT_EQ(dir.read("oscar.SAT"), atEpochFile);

    // The second run reads lines 1 to 12 of that file and again writes 10 plus 4.
    // The axis to apogee at the ascending node: AA 100.
    r = lagekor(dir, {"oscar"}, "180\n0\n22\n2\n91\n12\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out,
              banner + prompts +
                  "\nALON=180.000000000\nALAT=0.000000000\nAA=100.000000000\nDA=0.000000000\n"
                  "\nFile oscar.SAT bearbeitet.\n");
    EXPECT_EQ(dir.read("oscar.SAT"), join(head) +
                                         "ALON:             180.000\r\n"
                                         "ALAT:             0.000\r\n"
                                         "AA:               100.000\r\n"
                                         "DA:               0.000\r\n");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"oscar.SAT"});
}

TEST(Lagekor, CarriesTheAttitudeOverToTheEpoch) {
    // A Molniya orbit; the attitude of 11 May 1991, 6:00 UTC, 700 days before the epoch.
    // Expected values from tests/fixtures/attitude/reference.py (vector rotation).
    TempDir dir;
    dir.write("MOLNIYA.SAT",
              "SATELLITE:        MOLNIYA\r\nEPOCH TIME:       93100.25\r\n"
              "INCLINATION:      63.4\r\nRA OF NODE:       300\r\n"
              "ECCENTRICITY:     0.72\r\nARG OF PERIGEE:   270\r\n"
              "MEAN ANOMALY:     0\r\nMEAN MOTION:      2.006\r\n"
              "DECAY RATE:       0\r\nEPOCH REV:        1\r\n"
              "ALON:             0\r\nALAT:             0\r\n");
    // Answers with blanks and empty lines around them, and more words after them.
    auto r = lagekor(dir, {"molniya"}, "  120 and more\n\n45\n11\n5\n91\n   6\n");
    EXPECT_EQ(r.exitStatus, 0);
    auto value = [&](const std::string& key) {
        auto at = r.out.find("\n" + key + "=");
        return at == std::string::npos ? -999.0 : std::atof(r.out.c_str() + at + key.size() + 2);
    };
    EXPECT_NEAR(value("ALON"), 151.318781492, 1e-7) << r.out;
    EXPECT_NEAR(value("ALAT"), -16.023822120, 1e-7);
    EXPECT_NEAR(value("AA"), 353.543099559, 1e-7);
    EXPECT_NEAR(value("DA"), 39.077320561, 1e-7);
    std::string file = dir.read("MOLNIYA.SAT");
    EXPECT_NE(file.find("\r\nEPOCH REV:        1\r\n"
                        "ALON:             151.319\r\n"
                        "ALAT:             -16.024\r\n"
                        "AA:               353.543\r\n"
                        "DA:               39.077\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(r.out.find("\nFile molniya.SAT bearbeitet.\n"), std::string::npos);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"MOLNIYA.SAT"});
}

TEST(Lagekor, FindsLabelsOnOtherLinesAndNamesFilesByTheArgument) {
    // Inclination and node swapped: read by their labels, the same result.
    std::vector<std::string> swapped = head;
    std::swap(swapped[2], swapped[3]);
    TempDir dir;
    dir.write("sub.SAT", join(swapped) + "ALON:             0\r\nALAT:             0\r\n");
    ASSERT_EQ(::mkdir(dir.file("sub.d").c_str(), 0755), 0);
    dir.write("sub.d/ao13.SAT", twelveLines);
    auto r = lagekor(dir, {"sub.d/ao13"}, atEpoch);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, banner + prompts + atEpochResults + "\nFile sub.SAT bearbeitet.\n");
    EXPECT_EQ(dir.read("sub.SAT").substr(0, join(swapped).size()), join(swapped));
    EXPECT_EQ(dir.read("sub.d/ao13.SAT"), twelveLines);
}

TEST(Lagekor, ReportsALoadErrorAndLeavesTheFileAlone) {
    std::vector<std::string> noMotion = head;
    noMotion[7] = "MEAN MOTION 2.05";
    std::vector<std::string> trailingBlank = head;
    trailingBlank[2] += " ";
    std::vector<std::string> twoTrailingBlanks = head;
    twoTrailingBlanks[2] += "  ";
    struct Case {
        const char* file;  // nullptr: no file at all
        std::string text;
        bool loads;
        const char* what;
    } cases[] = {
        {nullptr, "", false, "no file"},
        {"ao13.SAT", join(head), false, "ten lines as the converter writes them"},
        {"ao13.SAT", join(head) + "\r\nALAT:             0\r\n", false, "an empty eleventh line"},
        {"ao13.SAT", join(noMotion) + "ALON: 0\r\nALAT: 0\r\n", false, "no MEAN MOTION: label"},
        {"ao13.SAT", join(twoTrailingBlanks) + "ALON: 0\r\nALAT: 0\r\n", false,
         "two blanks after the inclination"},
        {"ao13.SAT", join(trailingBlank) + "ALON: 0\r\nALAT: 0\r\n", true,
         "one blank after the inclination, as the tracker reads it"},
        {"ao13.SAT", join(head) + "ALON:   x\r\nEPOCH TIME:       nine\r\n", true,
         "lines 11 and 12 are read but not needed"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.file != nullptr)
            dir.write(c.file, c.text);
        auto r = lagekor(dir, {"ao13.sat"}, atEpoch);
        // A file that does not load is a failure.
        EXPECT_EQ(r.exitStatus, c.loads ? 0 : 1) << c.what;
        if (c.loads) {
            EXPECT_EQ(r.out, banner + prompts +
                                 "\nALON=0.000000000\nALAT=0.000000000\nAA=280.000000000\n"
                                 "DA=0.000000000\n\nFile ao13.SAT bearbeitet.\n")
                << c.what;
            continue;
        }
        EXPECT_EQ(r.out, banner + "Fehler beim laden des Datensatzes ao13.SAT\n") << c.what;
        if (c.file != nullptr) {
            EXPECT_EQ(dir.read(c.file), c.text) << c.what;
        }
    }
}

// The converter's BSTAR line stays, right after line 10, wherever it stood
// within the lines the tracker reads.
TEST(Lagekor, KeepsTheBstarLineAfterLineTen) {
    const std::string bstar = "BSTAR:            -0.11606E-4\r\n";
    const std::string alonAlat = "ALON:             10.000\r\nALAT:             5.000\r\n";
    const std::string aaDa = "AA:               1.000\r\nDA:               2.000\r\n";
    struct Case {
        std::string tail;  // after line 10
        bool kept;
        const char* what;
    } cases[] = {
        {bstar + alonAlat, true, "bahnkonv's eleven lines and two by hand"},
        {bstar + aaDa, true, "bahnkonv's update of a file with AA and DA"},
        {alonAlat + bstar, true, "line 13"},
        {alonAlat + aaDa + bstar, true, "line 15, the last the tracker reads"},
        {alonAlat + aaDa + "X: 1\r\n" + bstar, false, "line 16, beyond it"},
        {alonAlat, false, "none"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("ao13.SAT", join(head) + c.tail);
        auto r = lagekor(dir, {"ao13"}, atEpoch);
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.out, banner + prompts + atEpochResults + "\nFile ao13.SAT bearbeitet.\n")
            << c.what;
        std::string expected = atEpochFile;
        if (c.kept)
            expected.insert(join(head).size(), bstar);
        EXPECT_EQ(dir.read("ao13.SAT"), expected) << c.what;
        // A second run keeps it again.
        r = lagekor(dir, {"ao13"}, atEpoch);
        EXPECT_EQ(dir.read("ao13.SAT"), expected) << c.what;
    }
}

// Answers beyond their range are computed with as the program always has
// (30 February is 2 March), and standard error says which one.
TEST(Lagekor, SaysWhichAnswerLiesOutsideItsRange) {
    auto warning = [](const std::string& answer, const std::string& range) {
        return "Warnung: " + answer + std::string(" außerhalb des Bereichs "_cp437) + range +
               "; es wird damit gerechnet\n";
    };
    struct Case {
        std::string answers;
        std::string sameAs;  // answers within range that give the same result; empty: none
        std::string err;
    } cases[] = {
        {"0\n0\n30\n2\n91\n12\n", "0\n0\n2\n3\n91\n12\n", warning("Tag 30", "1 bis 28 im Monat 2")},
        {"0\n0\n29\n2\n92\n12\n", "", ""},  // a leap year
        {"0\n0\n22\n2\n91\n25\n", "0\n0\n23\n2\n91\n1\n", warning("UTC 25", "0 bis unter 24")},
        {"0\n0\n22\n2\n91\n24\n", "0\n0\n23\n2\n91\n0\n", warning("UTC 24", "0 bis unter 24")},
        {"0\n0\n22\n2\n91\n-0.5\n", "0\n0\n21\n2\n91\n23.5\n",
         warning("UTC -0.5", "0 bis unter 24")},
        {"0\n95\n22\n2\n91\n12\n", "", warning("ALAT 95", "-90 bis 90")},
        {"400\n0\n22\n2\n91\n12\n", "40\n0\n22\n2\n91\n12\n", warning("ALON 400", "-180 bis 360")},
        {"0\n0\n22\n13\n91\n12\n", "", warning("Monat 13", "1 bis 12")},
        {"0\n0\n0\n0\n91\n12\n", "", warning("Tag 0", "1 bis 31") + warning("Monat 0", "1 bis 12")},
        {"-90\n90\n31\n12\n91\n23.99\n", "", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("ao13.SAT", twelveLines);
        auto r = lagekor(dir, {"ao13"}, c.answers);
        EXPECT_EQ(r.exitStatus, 0) << c.answers;
        EXPECT_EQ(r.err, c.err) << c.answers;
        EXPECT_NE(r.out.find("\nFile ao13.SAT bearbeitet.\n"), std::string::npos) << c.answers;
        if (c.sameAs.empty())
            continue;
        TempDir other;
        other.write("ao13.SAT", twelveLines);
        auto same = lagekor(other, {"ao13"}, c.sameAs);
        EXPECT_EQ(same.err, "") << c.sameAs;
        EXPECT_EQ(r.out, same.out) << c.answers;
        EXPECT_EQ(dir.read("ao13.SAT"), other.read("ao13.SAT")) << c.answers;
    }
}

TEST(Lagekor, StopsWithStatus106OnABadAnswerOrTheEndOfInput) {
    // Answers from a pipe are not echoed: the error line begins a line of its
    // own instead of standing behind the prompt.
    const std::string notANumber("\nEingabefehler: keine gültige Zahl\n"_cp437);
    const std::string ended = "\nEingabefehler: die Eingabe endet, bevor alle Werte gelesen sind\n";
    struct Case {
        std::string answers;
        std::string out;
    } cases[] = {
        {"abc\n", " ALON : " + notANumber},
        {"0\n0\n12.5\n", " ALON :  ALAT :  Tag  : " + notANumber},
        {"0\n0\n1\n1e1\n", " ALON :  ALAT :  Tag  :  Monat: " + notANumber},
        {"0\n0\n1\n1\n99999\n", " ALON :  ALAT :  Tag  :  Monat:  Jahr : 19" + notANumber},
        {"0\n0\n1\n1\n91\n12h\n",
         " ALON :  ALAT :  Tag  :  Monat:  Jahr : 19\n UTC  : " + notANumber},
        {"", " ALON : " + ended},
        {"  \n\n   \n", " ALON : " + ended},
        {"0\n0\n22", " ALON :  ALAT :  Tag  :  Monat: " + ended},
        {"0\n0\n1\n1\n91\n", " ALON :  ALAT :  Tag  :  Monat:  Jahr : 19\n UTC  : " + ended},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("AO13.SAT", twelveLines);
        auto r = lagekor(dir, {"ao13"}, c.answers);
        EXPECT_EQ(r.exitStatus, 106) << c.answers;
        EXPECT_FALSE(r.timedOut) << c.answers;
        EXPECT_EQ(r.out, banner + c.out) << c.answers;
        EXPECT_EQ(dir.read("AO13.SAT"), twelveLines) << c.answers;
    }
}

// A rewrite that cannot happen, because every file write fails (a file size
// limit of 0) or because the owner has taken away the write bit: the file is
// kept, the failure said, and the run not reported as done.
TEST(Lagekor, AFailedRewriteKeepsTheFileAndIsNotReportedAsDone) {
    struct Case {
        const char* what;
        const char* shellPrefix;  // run through sh -c with this before the program
        bool readOnly;
    } cases[] = {
        {"no write succeeds", "trap '' XFSZ; ulimit -f 0; ", false},
        {"the owner may not write the file", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("AO13.SAT", twelveLines);
        if (c.readOnly) {
            ASSERT_EQ(::chmod(dir.file("AO13.SAT").c_str(), 0444), 0);
        }
        RunOptions options;
        options.args = {"-c", std::string(c.shellPrefix) + "exec \"$0\" \"$@\"",
                        programPath("lagekor"), "ao13"};
        options.stdinText = atEpoch;
        auto r = runProgram("/bin/sh", dir.path(), options);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.out, banner + prompts +
                             std::string("Der File ao13.SAT läßt sich nicht öffnen.\n"_cp437) +
                             atEpochResults);
        EXPECT_EQ(dir.read("AO13.SAT"), twelveLines);
        EXPECT_EQ(dir.list(), std::vector<std::string>{"AO13.SAT"});
    }
}

TEST(Lagekor, RefusesAnAttitudeItCannotConvert) {
    const std::string singular(
        "Fehler: Bahn äquatorial oder Lage am Pol, die Lage läßt sich nicht umrechnen\n"_cp437);
    std::vector<std::string> equatorial = head;
    equatorial[2] = "INCLINATION:      0.0000";
    std::vector<std::string> perigeeAtNode = head;
    perigeeAtNode[5] = "ARG OF PERIGEE:   0";
    struct Case {
        std::vector<std::string> lines;
        std::string answers;
        const char* what;
    } cases[] = {
        {equatorial, atEpoch, "an equatorial orbit"},
        // The highest point of the orbit, 90 - i above it: the celestial pole.
        {perigeeAtNode, "90\n33\n22\n2\n91\n12\n", "an axis at the celestial pole"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string text = join(c.lines) + "ALON: 0\r\nALAT: 0\r\n";
        dir.write("AO13.SAT", text);
        auto r = lagekor(dir, {"ao13"}, c.answers);
        EXPECT_EQ(r.exitStatus, 1) << c.what;
        EXPECT_EQ(r.out, banner + prompts + singular) << c.what;
        EXPECT_EQ(dir.read("AO13.SAT"), text) << c.what;
    }
}

TEST(Lagekor, EndsAtOnceWhenTheConsoleCannotBeWritten) {
    TempDir dir;
    dir.write("AO13.SAT", twelveLines);
    RunOptions options;
    options.args = {"ao13"};
    options.stdinText = atEpoch;
    options.stdoutPath = "/dev/full";
    auto r = runProgram(programPath("lagekor"), dir.path(), options);
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(dir.read("AO13.SAT"), twelveLines);
}

// lagekor on a pseudo-terminal: the screen it writes, the answers typed with
// echo, and the final wait for one key in raw mode. Runs in the child.
int execLagekor(const std::string& dir, std::vector<std::string> args) {
    if (::chdir(dir.c_str()) != 0)
        return 125;
    args.insert(args.begin(), programPath("lagekor"));
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    char env0[] = "LC_ALL=C", env1[] = "TERM=xterm", env2[] = "PATH=/usr/bin:/bin";
    char* envp[] = {env0, env1, env2, nullptr};
    ::execve(cargs[0], cargs.data(), envp);
    return 127;
}

TEST(Lagekor, WorksAsAPersonUsesItInATerminal) {
    TempDir dir;
    dir.write("AO13.SAT", twelveLines);
    testsupport::PtyChild term([&] { return execLagekor(dir.path(), {"ao13"}); });
    ASSERT_TRUE(term.started());
    const std::vector<std::pair<std::string, std::string>> dialogue = {
        {" ALON : ", "0"}, {" ALAT : ", "0"},    {" Tag  : ", "22"},
        {" Monat: ", "2"}, {" Jahr : 19", "91"}, {" UTC  : ", "12"},
    };
    for (const auto& [prompt, answer] : dialogue) {
        ASSERT_TRUE(term.waitForOutput(prompt)) << term.output();
        term.type(answer + "\r");
        // Typed answers are echoed by the terminal.
        ASSERT_TRUE(term.waitForOutput(prompt + answer + "\r\n")) << term.output();
    }
    ASSERT_TRUE(term.waitForOutput("File ao13.SAT bearbeitet.\r\n")) << term.output();
    // The screen was cleared first, and everything reads as the dialogue goes.
    EXPECT_EQ(term.output().rfind("\x1b[H\x1b[2J", 0), 0u) << term.output();
    EXPECT_NE(term.output().find(" Jahr : 1991\r\n\r\n UTC  : 12\r\n\r\n\r\nALON=0.000000000\r\n"
                                 "ALAT=0.000000000\r\nAA=280.000000000\r\nDA=0.000000000\r\n\r\n"
                                 "File ao13.SAT bearbeitet.\r\n"),
              std::string::npos)
        << term.output();
    EXPECT_EQ(dir.read("AO13.SAT"), atEpochFile);

    // It waits for a key; a cursor key (three bytes) ends it, nothing echoed.
    EXPECT_EQ(term.exitCode(300), -1);
    std::size_t before = term.output().size();
    term.type("\x1b[A");
    EXPECT_EQ(term.exitCode(10000), 0);
    EXPECT_EQ(term.output().size(), before) << term.output().substr(before);
    // The terminal is left in line mode with echo.
    termios mode;
    ASSERT_EQ(::tcgetattr(term.master(), &mode), 0);
    EXPECT_TRUE(mode.c_lflag & ICANON);
    EXPECT_TRUE(mode.c_lflag & ECHO);
}

TEST(Lagekor, ABadAnswerOnATerminalStandsBelowTheEchoedLine) {
    TempDir dir;
    dir.write("AO13.SAT", twelveLines);
    testsupport::PtyChild term([&] { return execLagekor(dir.path(), {"ao13"}); });
    ASSERT_TRUE(term.started());
    ASSERT_TRUE(term.waitForOutput(" ALON : ")) << term.output();
    term.type("abc\r");
    EXPECT_EQ(term.exitCode(10000), 106);
    // The echo of Enter already began the line: no empty line before the error.
    EXPECT_NE(term.output().find(" ALON : abc\r\n" +
                                 std::string("Eingabefehler: keine gültige Zahl\r\n"_cp437)),
              std::string::npos)
        << term.output();
    EXPECT_EQ(dir.read("AO13.SAT"), twelveLines);
}

// The year typed whole, as 1991 or 2018, is that year; two digits (and three,
// for the years from 2000) count from 1900, as the prompt shows.
TEST(Lagekor, TakesAFourDigitYearAsThatYear) {
    auto resultsFor = [](const std::string& answers) {
        TempDir dir;
        dir.write("AO13.SAT", twelveLines);
        auto r = lagekor(dir, {"ao13"}, answers);
        EXPECT_EQ(r.exitStatus, 0) << answers;
        return std::make_pair(r.out, dir.read("AO13.SAT"));
    };
    // At the epoch: AA 280 and DA 0 by hand (perigee at the descending node).
    EXPECT_EQ(resultsFor("0\n0\n22\n2\n1991\n12\n").second, atEpochFile);
    auto twoDigits = resultsFor("0\n0\n22\n2\n91\n12\n");
    auto fourDigits = resultsFor("0\n0\n22\n2\n1991\n12\n");
    EXPECT_EQ(fourDigits, twoDigits);
    // 27 years later: as many days of node and perigee drift whichever way the year is typed.
    auto since1900 = resultsFor("30\n10\n20\n1\n118\n21\n");
    auto whole = resultsFor("30\n10\n20\n1\n2018\n21\n");
    EXPECT_EQ(whole, since1900);
    EXPECT_NE(whole, resultsFor("30\n10\n20\n1\n18\n21\n"));
}

// Another program changes the data set file while lagekor waits for the
// answers: lagekor writes nothing, says so, and ends with status 1.
TEST(Lagekor, LeavesAFileThatChangedWhileItWaitedForTheAnswers) {
    const std::string fresh =
        join(head) + "ALON:             99.000\r\nALAT:             9.000\r\n";
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> change;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"replaced by a rename, as the converter does",
         [&](const TempDir& dir) {
             dir.write("new.tmp", fresh);
             ASSERT_EQ(::rename(dir.file("new.tmp").c_str(), dir.file("AO13.SAT").c_str()), 0);
         },
         fresh},
        {"written in place", [&](const TempDir& dir) { dir.write("AO13.SAT", fresh); }, fresh},
        {"written in place with the same size and its old time put back",
         [&](const TempDir& dir) {
             struct stat st;
             ASSERT_EQ(::stat(dir.file("AO13.SAT").c_str(), &st), 0);
             std::string same = twelveLines;
             same[same.find("10.000")] = '2';
             dir.write("AO13.SAT", same);
             timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("AO13.SAT").c_str(), times, 0), 0);
         },
         [] {
             std::string same = twelveLines;
             same[same.find("10.000")] = '2';
             return same;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("AO13.SAT", twelveLines);
        testsupport::PtyChild term([&] { return execLagekor(dir.path(), {"ao13"}); });
        ASSERT_TRUE(term.started());
        // lagekor has loaded the file when it asks the first question.
        ASSERT_TRUE(term.waitForOutput(" ALON : ")) << term.output();
        c.change(dir);
        term.type("0\r0\r22\r2\r91\r12\r");
        ASSERT_TRUE(term.waitForOutput("DA=0.000000000\r\n")) << term.output();
        term.type("x");
        EXPECT_EQ(term.exitCode(10000), 1);
        // LC_ALL=C: the umlauts reach the terminal in CP437.
        EXPECT_NE(term.output().find("Der File ao13.SAT wurde seit dem Laden ge\x84ndert und "
                                     "wird nicht \x81"
                                     "berschrieben.\r\n"),
                  std::string::npos)
            << term.output();
        EXPECT_EQ(term.output().find("bearbeitet"), std::string::npos) << term.output();
        EXPECT_EQ(dir.read("AO13.SAT"), c.after);
        EXPECT_EQ(dir.list(), std::vector<std::string>{"AO13.SAT"});
    }
}

}  // namespace
