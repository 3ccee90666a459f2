// zelkomp run as a user runs it: in a fresh directory, a frozen clock, a
// chosen locale and time zone.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

std::string fixture(const std::string& name) {
    return testsupport::readFile(testsupport::sourcePath("tests/fixtures/tracker/" + name));
}

RunResult zelkomp(const TempDir& dir, std::vector<std::string> args,
                  const std::string& fakeTime = "", const std::string& locale = "C") {
    RunOptions options;
    options.args = std::move(args);
    options.fakeTime = fakeTime;
    options.env = {{"LC_ALL", locale}, {"TZ", "UTC"}};
    return testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
}

// A data set file named after `stem`, its satellite name the stem.
void writeSet(const TempDir& dir, const std::string& stem) {
    std::string text = fixture("test57.sat");
    text.replace(text.find("TEST-57"), 7, stem);
    dir.write(stem + ".SAT", text);
}

// The satellite names in the order the directory lists the files.
std::vector<std::string> stemsInDirectoryOrder(const TempDir& dir) {
    std::vector<std::string> stems;
    DIR* d = ::opendir(dir.path().c_str());
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.substr(n.size() - 4) == ".SAT")
            stems.push_back(n.substr(0, n.size() - 4));
    }
    ::closedir(d);
    return stems;
}

std::string listing(const std::vector<std::string>& names) {
    std::string text = "\nInfos zu Zelkora-Kompakt v1.3:     (c) Zelkora-Projekt, MIT-Lizenz\n\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += "Satellit " + std::to_string(i + 1) + " ist " + names[i] + "\n";
    }
    return text + "\nSyntax: ZELKOMP <Satellit>\n\n";
}

// The runs below have their clock on UTC (TZ=UTC), where a station on ZEITZONE
// -1 (the default without a station file) is an hour off, and says so.
const std::string clockOnUtc =
    "ZEITZONE -1, die Uhr dieses Rechners geht nach UTC+0: ZEITZONE 0 eintragen oder mit TZ=UTC "
    "starten\n";

// Standard error without a station file, for every run in a fresh directory (UTF-8).
const std::string noStation =
    "SAT.DAT fehlt; es gelten Länge 10.0, Breite 53.5, Zeitzone -1.\n" + clockOnUtc;

TEST(ZelkompInfo, ArgumentsThatNameNoLoadedSlotGiveTheListing) {
    struct Case {
        int files;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {0, {}},    {0, {"0"}}, {0, {"x"}},       {0, {"2"}},
        {3, {"4"}}, {9, {":"}}, {9, {":1", "1"}}, {3, {""}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (int i = 0; i < c.files; ++i) writeSet(dir, "SAT" + std::to_string(i));
        std::vector<std::string> names = stemsInDirectoryOrder(dir);
        if (c.files == 0)
            names = {"Velka Oscar 13"};
        RunResult r = zelkomp(dir, c.args, "1991-02-22 12:00:00");
        std::string what =
            std::to_string(c.files) + " files, argument " + (c.args.empty() ? "none" : c.args[0]);
        EXPECT_EQ(r.exitStatus, 0) << what;
        EXPECT_EQ(r.out, listing(names)) << what;
        EXPECT_EQ(platform::cp437ToUtf8(r.err), noStation) << what;
    }
}

TEST(ZelkompInfo, EveryFileRejectedShowsTheBuiltInSet) {
    TempDir dir;
    std::string bad = fixture("test57.sat");
    bad.replace(bad.find("0.7128"), 6, "1.0000");  // eccentricity 1
    dir.write("BAD.SAT", bad);
    dir.write("EMPTY.SAT", "");
    RunResult r = zelkomp(dir, {});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, listing({"Velka Oscar 13"}));
}

TEST(ZelkompInfo, OnlyTheFirstCharacterCounts) {
    TempDir dir;
    RunResult r = zelkomp(dir, {"12"}, "1991-02-22 12:00:00");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.substr(0, 22), "Zelkora-Kompakt v1.3  ");
    EXPECT_NE(r.out.find("\nSatellit Velka Oscar 13 am Velka-Tag "), std::string::npos) << r.out;
}

// Whole reports. The expected texts were printed by
// tests/tools/zelkomp_reference.py (an independent implementation of the
// report's formulas in Python floats) with the arguments named in each case;
// it warns when a value lies within 1e-6 of a rounding step, and none did.
struct ReportCase {
    const char* what;
    const char* fakeTime;    // local clock
    const char* station;     // SAT.DAT content, empty: none
    const char* setFixture;  // data set file, empty: the built-in set
    const char* expected;    // UTF-8
    std::string err;         // UTF-8, the warnings on standard error
};

// The warnings' texts for the cases below; the ages of the elements are worked
// out by hand from the day numbers of the epoch and of the clock's moment.
std::string staleBuiltIn(const char* days) {
    return std::string("Die Bahndaten von Velka Oscar 13 sind ") + days +
           " Tage alt (mehr als 14): die Position ist ungenau.\n";
}

const std::vector<ReportCase> reportCases = {
    // --clock "1991-02-22 12:00:00"
    {"built-in set, sunlit, with attitude", "1991-02-22 12:00:00", "", "",
     "Zelkora-Kompakt v1.3  22.2.1991 11:00 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit Velka Oscar 13 am Velka-Tag 4840:\n"
     "\n"
     "Azimut       = 321.5 Grad\n"
     "Elevation    = 22.3 Grad\n"
     "Anomalie     = 203.8 MA\n"
     "Orbit        = 2061\n"
     "Entfernung   = 29531 km\n"
     "Höhe         = 26115 km\n"
     "SSP-Länge    = 101.57 Grad West\n"
     "SSP-Breite   = 55.75 Grad Nord\n"
     "Illumination = 68%\n"
     "Squint       = 30.0 Grad\n"
     "\n",
     noStation},
    // --clock "1991-02-01 05:00:00": before the epoch's perigee, in the shadow
    {"built-in set, eclipse, before the epoch", "1991-02-01 05:00:00", "", "",
     "Zelkora-Kompakt v1.3  1.2.1991 4:00 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit Velka Oscar 13 am Velka-Tag 4819:\n"
     "\n"
     "Azimut       = 270.0 Grad\n"
     "Elevation    = 11.5 Grad\n"
     "Anomalie     = 37.3 MA\n"
     "Orbit        = 2017\n"
     "Entfernung   = 24813 km\n"
     "Höhe         = 20447 km\n"
     "SSP-Länge    = 64.54 Grad West\n"
     "SSP-Breite   = 19.88 Grad Nord\n"
     "Illumination = Eklipse\n"
     "\n",
     noStation + "Der Zeitpunkt liegt 20.9 Tage vor der Epoche der Bahndaten von Velka Oscar 13 "
                 "(mehr als 14): "
                 "die Position ist ungenau.\n"},
    // --clock "1997-07-15 20:00:00"
    {"built-in set six years on", "1997-07-15 20:00:00", "", "",
     "Zelkora-Kompakt v1.3  15.7.1997 19:00 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit Velka Oscar 13 am Velka-Tag 7175:\n"
     "\n"
     "Azimut       = 320.5 Grad\n"
     "Elevation    = -35.1 Grad\n"
     "Anomalie     = 253.7 MA\n"
     "Orbit        = 6951\n"
     "Entfernung   = 9388 km\n"
     "Höhe         = 1365 km\n"
     "SSP-Länge    = 120.57 Grad West\n"
     "SSP-Breite   = 33.86 Grad Nord\n"
     "Illumination = 71%\n"
     "Squint       = 87.0 Grad\n"
     "\n",
     noStation + staleBuiltIn("2335.7")},
    // --clock "2000-03-01 00:30:00": the header rolls back to 29 February
    {"built-in set, date roll at 0:30 on 1 March, time zone -1", "2000-03-01 00:30:00", "", "",
     "Zelkora-Kompakt v1.3  29.2.2000 23:30 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit Velka Oscar 13 am Velka-Tag 8134:\n"
     "\n"
     "Azimut       = 120.4 Grad\n"
     "Elevation    = -30.2 Grad\n"
     "Anomalie     = 108.7 MA\n"
     "Orbit        = 8956\n"
     "Entfernung   = 46346 km\n"
     "Höhe         = 37115 km\n"
     "SSP-Länge    = 89.71 Grad Ost\n"
     "SSP-Breite   = 36.16 Grad Süd\n"
     "Illumination = 71%\n"
     "Squint       = 122.0 Grad\n"
     "\n",
     noStation + staleBuiltIn("3294.9")},
    // Years after the sun table: their sun rows come from the J2000 solar
    // formulas (the reference computes them on its own, and widens its warning
    // margin for the sunlight lines to 0.05 there).
    // --clock "2026-01-22 00:30:00"
    {"built-in set in 2026 across midnight UTC", "2026-01-22 00:30:00", "", "",
     "Zelkora-Kompakt v1.3  21.1.2026 23:30 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit Velka Oscar 13 am Velka-Tag 17592:\n"
     "\n"
     "Azimut       = 148.7 Grad\n"
     "Elevation    = 32.6 Grad\n"
     "Anomalie     = 234.2 MA\n"
     "Orbit        = 28592\n"
     "Entfernung   = 15001 km\n"
     "Höhe         = 12826 km\n"
     "SSP-Länge    = 30.83 Grad Ost\n"
     "SSP-Breite   = 15.72 Grad Nord\n"
     "Illumination = 67%\n"
     "Squint       = 53.0 Grad\n"
     "\n",
     noStation + staleBuiltIn("12752.9")},
    // --clock "2026-12-24 18:00:00"
    {"built-in set in 2026, sunlit", "2026-12-24 18:00:00", "", "",
     "Zelkora-Kompakt v1.3  24.12.2026 17:00 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit Velka Oscar 13 am Velka-Tag 17929:\n"
     "\n"
     "Azimut       = 92.8 Grad\n"
     "Elevation    = -2.5 Grad\n"
     "Anomalie     = 188.6 MA\n"
     "Orbit        = 29287\n"
     "Entfernung   = 36815 km\n"
     "Höhe         = 30710 km\n"
     "SSP-Länge    = 93.33 Grad Ost\n"
     "SSP-Breite   = 4.27 Grad Nord\n"
     "Illumination = 83%\n"
     "Squint       = 81.0 Grad\n"
     "\n",
     noStation + staleBuiltIn("13089.6")},
    // --set tests/fixtures/tracker/test57.sat --station 13.4 52.5 -1 --clock "1993-05-10 14:20:00"
    {"a set without attitude, sunlit: no sunlight line", "1993-05-10 14:20:00",
     "LAENGE: 13.4\r\nBREITE: 52.5\r\nZEITZONE: -1\r\n", "test57.sat",
     "Zelkora-Kompakt v1.3  10.5.1993 13:20 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit TEST-57 am Velka-Tag 5648:\n"
     "\n"
     "Azimut       = 294.9 Grad\n"
     "Elevation    = 42.6 Grad\n"
     "Anomalie     = 143.0 MA\n"
     "Orbit        = 3755\n"
     "Entfernung   = 39159 km\n"
     "Höhe         = 37352 km\n"
     "SSP-Länge    = 54.88 Grad West\n"
     "SSP-Breite   = 49.94 Grad Nord\n"
     "\n",
     clockOnUtc + "Die Bahndaten von TEST-57 sind 808.4 Tage alt (mehr als 14): die Position ist "
                  "ungenau.\n"},
    // The same orbit with ALON 180, ALAT 0: the axis towards apogee, AA 100, DA 0.
    // --set tests/fixtures/tracker/test57_alon.sat --station 13.4 52.5 -1 --clock "1993-05-10
    // 14:20:00"
    {"attitude derived from ALON and ALAT, sunlit", "1993-05-10 14:20:00",
     "LAENGE: 13.4\r\nBREITE: 52.5\r\nZEITZONE: -1\r\n", "test57_alon.sat",
     "Zelkora-Kompakt v1.3  10.5.1993 13:20 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
     "\n"
     "Satellit TEST-57 am Velka-Tag 5648:\n"
     "\n"
     "Azimut       = 294.9 Grad\n"
     "Elevation    = 42.6 Grad\n"
     "Anomalie     = 143.0 MA\n"
     "Orbit        = 3755\n"
     "Entfernung   = 39159 km\n"
     "Höhe         = 37352 km\n"
     "SSP-Länge    = 54.88 Grad West\n"
     "SSP-Breite   = 49.94 Grad Nord\n"
     "Illumination = 82%\n"
     "Squint       = 93.0 Grad\n"
     "\n",
     clockOnUtc + "Die Bahndaten von TEST-57 sind 808.4 Tage alt (mehr als 14): die Position ist "
                  "ungenau.\n"},
};

TEST(ZelkompReport, WholeReportsAtFixedMoments) {
    for (const auto& c : reportCases) {
        TempDir dir;
        if (*c.station)
            dir.write("SAT.DAT", c.station);
        if (*c.setFixture)
            dir.write("SET.SAT", fixture(c.setFixture));
        RunResult r = zelkomp(dir, {"1"}, c.fakeTime);
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(platform::cp437ToUtf8(r.out), c.expected) << c.what;
        EXPECT_EQ(platform::cp437ToUtf8(r.err), c.err) << c.what;
    }
}

// Before the epoch's perigee passage the moment lies in an orbit begun at an
// earlier perigee. The ISS set (epoch 18020.89808844, mean anomaly 39.5332,
// mean motion 15.5419008, decay 0.00002078, orbit 9561), by hand: the epoch is
// day number 365 * 118 + 30 + 20.89808844 = 43120.89808844; the perigee
// passage lies 39.5332 / (15.5419008 * 360) = 0.00706570 days before it, at
// 43120.89102274. At 21:00 UTC (time zone 0) the day number is 43120.875, so
// t = -0.01602274 days and f = (15.5419008 + 0.00002078 t) t = -0.2490238
// orbits: the orbit begun at perigee 9561 - 1 = 9560, and the phase
// (1 - 0.2490238) * 256 = 192.2499 MA, printed 192.2.
TEST(ZelkompReport, BeforeTheEpochThePhaseStaysWithinItsOrbit) {
    TempDir dir;
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n");
    dir.write("ISS.SAT", fixture("plausibility/iss.sat"));
    RunResult r = zelkomp(dir, {"1"}, "2018-01-20 21:00:00");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("\nAnomalie     = 192.2 MA\nOrbit        = 9560\n"), std::string::npos)
        << r.out;
}

// Header lines worked out by hand: UTC hour = clock hour + time zone, the date
// rolled one day where the hour leaves 0..23; minutes with two digits.
TEST(ZelkompReport, HeaderDateAndHour) {
    struct Case {
        const char* fakeTime;
        const char* zone;
        const char* date;
    };
    const std::vector<Case> cases = {
        {"1991-02-22 07:05:00", "-1", "22.2.1991 6:05"},
        {"2001-03-01 00:30:00", "-1", "28.2.2001 23:30"},
        {"2000-03-01 00:30:00", "-1", "29.2.2000 23:30"},
        {"1999-01-01 00:00:00", "-1", "31.12.1998 23:00"},
        {"2000-02-28 23:30:00", "1", "29.2.2000 0:30"},
        {"2001-02-28 23:30:00", "1", "1.3.2001 0:30"},
        {"1996-12-31 23:59:00", "1", "1.1.1997 0:59"},
        {"1996-12-31 23:09:00", "0", "31.12.1996 23:09"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("SAT.DAT",
                  std::string("LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: ") + c.zone + "\r\n");
        RunResult r = zelkomp(dir, {"1"}, c.fakeTime);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), std::string("Zelkora-Kompakt v1.3  ") +
                                                         c.date +
                                                         " UTC     (c) Zelkora-Projekt, MIT-Lizenz")
            << c.fakeTime << " zone " << c.zone;
    }
}

TEST(ZelkompReport, UmlautsFollowTheLocale) {
    TempDir dir;
    RunResult cp437 = zelkomp(dir, {"1"}, "2000-03-01 00:30:00", "C");
    RunResult utf8 = zelkomp(dir, {"1"}, "2000-03-01 00:30:00", "C.UTF-8");
    EXPECT_NE(cp437.out.find("\nH\x94he         = "), std::string::npos);
    EXPECT_NE(cp437.out.find("\nSSP-L\x84nge    = "), std::string::npos);
    EXPECT_NE(cp437.out.find(" Grad S\x81"
                             "d\n"),
              std::string::npos);
    EXPECT_NE(utf8.out.find("\nH\xc3\xb6he         = "), std::string::npos);
    EXPECT_NE(utf8.out.find("\nSSP-L\xc3\xa4nge    = "), std::string::npos);
    EXPECT_NE(utf8.out.find(" Grad S\xc3\xbc"
                            "d\n"),
              std::string::npos);
    EXPECT_EQ(platform::cp437ToUtf8(cp437.out), utf8.out);

    // A UTF-8 locale that is not installed here: its name says UTF-8.
    RunOptions options;
    options.args = {"1"};
    options.fakeTime = "2000-03-01 00:30:00";
    options.env = {{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}, {"TZ", "UTC"}};
    RunResult named =
        testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
    EXPECT_EQ(named.out, utf8.out);
}

// What the tracker assumed, on standard error, one line each; standard output
// stays the listing it always was.
TEST(ZelkompWarnings, StationFileProblemsNameTheValuesInForce) {
    const std::string inForce = "; es gelten Länge 10.0, Breite 53.5, Zeitzone -1.\n" + clockOnUtc;
    struct Case {
        const char* what;
        const char* station;  // nullptr: no file; "/": a directory of that name
        std::string err;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, "SAT.DAT fehlt" + inForce},
        {"a directory", "/", "SAT.DAT läßt sich nicht lesen" + inForce},
        {"empty", "", "SAT.DAT ist leer" + inForce},
        {"longitude no number", "LAENGE: 8,5\r\nBREITE: 50\r\nZEITZONE: -1\r\n",
         "SAT.DAT Zeile 1 (Länge) ist keine Zahl: \"8,5\"" + inForce},
        {"one line only", "LAENGE: 8.5\r\n", "SAT.DAT endet nach Zeile 1" + inForce},
        {"latitude no number", "LAENGE: 8.5\r\nBREITE:\r\n",
         "SAT.DAT Zeile 2 (Breite) ist keine Zahl: \"\"" + inForce},
        {"no time zone line", "LAENGE: 8.5\r\nBREITE: 50\r\n",
         "SAT.DAT hat keine Zeile 3 (Zeitzone); es gilt Zeitzone 0.\n"},
        // Read by position all the same: the longitude is 50 here, the latitude 8.5.
        {"latitude first", "BREITE: 50\r\nLAENGE: 8.5\r\nZEITZONE: 0\r\n",
         "SAT.DAT Zeile 1 (Länge) hat den Schlüssel \"BREITE\" (erwartet: LAENGE); der Wert gilt "
         "trotzdem.\n"
         "SAT.DAT Zeile 2 (Breite) hat den Schlüssel \"LAENGE\" (erwartet: BREITE); der Wert gilt "
         "trotzdem.\n"},
        {"latitude 95", "LAENGE: 8.5\r\nBREITE: 95\r\nZEITZONE: 0\r\n",
         "SAT.DAT Zeile 2 (Breite) außerhalb des Bereichs: \"95\" (erwartet: -90 bis 90); der Wert "
         "gilt trotzdem.\n"},
        {"time zone not whole", "LAENGE: 8.5\r\nBREITE: 50\r\nZEITZONE: 1.5\r\n",
         "SAT.DAT Zeile 3 (Zeitzone) ist keine ganze Zahl: \"1.5\"" + inForce},
        {"all well", "LAENGE: 8.5\r\nBREITE: 50\r\nZEITZONE: 0\r\nROTOR: 1\r\n", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.station && std::string(c.station) == "/") {
            ASSERT_EQ(::mkdir(dir.file("SAT.DAT").c_str(), 0755), 0);
        } else if (c.station) {
            dir.write("SAT.DAT", c.station);
        }
        RunResult r = zelkomp(dir, {});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.out, listing({"Velka Oscar 13"})) << c.what;
        EXPECT_EQ(platform::cp437ToUtf8(r.err), c.err) << c.what;
    }
}

TEST(ZelkompWarnings, DataSetFilesPassedOverSayWhy) {
    const std::string good = fixture("test57.sat");
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    auto firstLines = [&](int count) {
        std::size_t at = 0;
        for (int i = 0; i < count; ++i) at = good.find('\n', at) + 1;
        return good.substr(0, at);
    };
    struct Case {
        const char* what;
        std::string content;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "ist leer"},
        {"too short", firstLines(5), "endet vor Zeile 6 (ARG OF PERIGEE:)"},
        {"no line 10", firstLines(9), "endet vor Zeile 10 (EPOCH REV:)"},
        {"no number", replaced("INCLINATION:      57", "INCLINATION:      5x"),
         "Zeile 3 (INCLINATION:) ist keine Zahl: \"5x\""},
        {"out of range", replaced("0.7128", "1.0000"),
         "Zeile 5 (ECCENTRICITY:) außerhalb des Bereichs: \"1.0000\" (erlaubt: 0 bis unter 1)"},
        {"mean motion zero", replaced("2.09704", "0"),
         "Zeile 8 (MEAN MOTION:) außerhalb des Bereichs: \"0\" (erlaubt: über 0 bis 50)"},
        {"negative orbit number", replaced("2061", "-3"),
         "Zeile 10 (EPOCH REV:) außerhalb des Bereichs: \"-3\" (erlaubt: 0 bis 2147483647)"},
        {"empty line after line 10", good + "\r\n", "Zeile 11 ist keine Zahl: \"\""},
        {"comment after line 10", good + "AA:               12\r\n# Lage vom Mai\r\n",
         "Zeile 12 ist keine Zahl: \"# Lage vom Mai\""},
        // A control character shows as "?"; a long value is cut after 40 characters.
        {"escape and a long comment", good + "\x1b[2J" + std::string(50, 'x') + "\r\n",
         "Zeile 11 ist keine Zahl: \"?[2J" + std::string(36, 'x') + "\"..."},
        {"no line end in the first 64 KiB", std::string(70000, '\0') + "\r\n" + good,
         "Zeile 2 (EPOCH TIME:) beginnt nicht in den ersten 65536 Bytes"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("SAT.DAT", "LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n");
        dir.write("BAD.SAT", c.content);
        RunResult r = zelkomp(dir, {});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.out, listing({"Velka Oscar 13"})) << c.what;
        EXPECT_EQ(platform::cp437ToUtf8(r.err), "Datei BAD.SAT übergangen: " + c.reason + "\n")
            << c.what;
    }
}

// A file with more than the 15 lines a data set can use loads from its first
// 15; the rest is not read, and that is said.
TEST(ZelkompWarnings, AFileReadOnlyInPartSaysSo) {
    TempDir dir;
    dir.write("SAT.DAT", "LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n");
    dir.write("LONG.SAT", fixture("test57.sat") + "BSTAR:            0.28098E-4\r\n" +
                              "AA:               150\r\nDA:               40\r\n"
                              "ALON:             180\r\nALAT:             0\r\n"
                              "# Lage vom Mai\r\n");
    RunResult r = zelkomp(dir, {});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, listing({"TEST-57"}));
    EXPECT_EQ(platform::cp437ToUtf8(r.err),
              "Datei LONG.SAT hat mehr als 15 Zeilen; der Rest wird nicht gelesen\n");
}

// Names that are no regular file: passed over at once, each with its reason
// (a named pipe without a writer would hold a plain open for good).
TEST(ZelkompWarnings, NamesThatAreNoFilesArePassedOverWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("SAT.DAT").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir.file("PIPE.SAT").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.file("FOLDER.SAT").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("GONE.SAT", dir.file("DANGLING.SAT").c_str()), 0);
    RunOptions options;
    options.timeoutSeconds = 10;
    RunResult r = testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, listing({"Velka Oscar 13"}));
    std::vector<std::string> lines;
    std::istringstream err(platform::cp437ToUtf8(r.err));
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u) << r.err;
    // The station first, with the clock line its default zone -1 brings on a
    // clock on UTC; the data set files in directory order.
    EXPECT_EQ(lines[0],
              "SAT.DAT läßt sich nicht lesen; es gelten Länge 10.0, Breite 53.5, Zeitzone -1.");
    EXPECT_EQ(lines[1] + "\n", clockOnUtc);
    std::sort(lines.begin() + 2, lines.end());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{
                  "Datei DANGLING.SAT übergangen: ist ein Verweis ins Leere",
                  "Datei FOLDER.SAT übergangen: ist ein Verzeichnis",
                  "Datei PIPE.SAT übergangen: ist eine benannte Pipe (FIFO)",
              }));
}

// Files beyond the ninth: the first is named, the others counted, in one
// line however many there are (a folder of a converted bulletin holds
// thousands).
TEST(ZelkompWarnings, FilesBeyondTheNinthAreNamed) {
    struct Case {
        int files;
        std::string others;
    };
    const std::vector<Case> cases = {{10, ""}, {11, " und 1 weitere"}, {40, " und 30 weitere"}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("SAT.DAT", "LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n");
        for (int i = 0; i < c.files; ++i) writeSet(dir, "SAT" + std::to_string(i));
        std::vector<std::string> stems = stemsInDirectoryOrder(dir);
        ASSERT_EQ(stems.size(), static_cast<std::size_t>(c.files));
        RunResult r = zelkomp(dir, {});
        EXPECT_EQ(r.out, listing(std::vector<std::string>(stems.begin(), stems.begin() + 9)));
        EXPECT_EQ(platform::cp437ToUtf8(r.err), "Datei " + stems[9] + ".SAT" + c.others +
                                                    " übergangen: schon 9 Satelliten geladen\n")
            << c.files << " files";
    }
}

// The built-in set's epoch 91053.11379 is day number 33291.11379, 22 February
// 1991 at 2:43:51 UTC; the station's time zone is 0 here.
TEST(ZelkompWarnings, ElementsOlderOrYoungerThanTwoWeeks) {
    const std::string tail = " (mehr als 14): die Position ist ungenau.\n";
    struct Case {
        const char* clock;
        std::string err;
    };
    const std::vector<Case> cases = {
        // 8 March 1991 5:00 is day number 33305.20833: 14.09 days on.
        {"1991-03-08 05:00:00", "Die Bahndaten von Velka Oscar 13 sind 14.1 Tage alt" + tail},
        // 8 March 1991 0:00: 13.89 days.
        {"1991-03-08 00:00:00", ""},
        // 8 February 1991 0:00 is day number 33277: 14.11 days before.
        {"1991-02-08 00:00:00",
         "Der Zeitpunkt liegt 14.1 Tage vor der Epoche der Bahndaten von "
         "Velka Oscar 13" +
             tail},
        {"1991-02-08 12:00:00", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("SAT.DAT", "LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n");
        RunResult r = zelkomp(dir, {"1"}, c.clock);
        EXPECT_EQ(r.exitStatus, 0) << c.clock;
        EXPECT_EQ(r.out.substr(0, 22), "Zelkora-Kompakt v1.3  ") << c.clock;
        EXPECT_EQ(r.out.find("ungenau"), std::string::npos) << c.clock;
        EXPECT_EQ(platform::cp437ToUtf8(r.err), c.err) << c.clock;
    }
}

TEST(ZelkompOutput, AFailedWriteEndsWithNonzeroStatus) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"1"}, std::vector<std::string>{}}) {
        TempDir dir;
        RunOptions options;
        options.args = args;
        options.stdoutPath = "/dev/full";
        RunResult r =
            testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
        EXPECT_FALSE(r.timedOut);
        EXPECT_NE(r.exitStatus, 0) << (args.empty() ? "listing" : "report");
    }
}

// The report's look angles against an SGP4 propagation of the same two-line
// sets (tests/tools/sgp4_look_angles.py, python3-sgp4): one satellite of each
// orbit class at moments inside its passes one to two days after the epoch,
// and two high orbits a few hours after theirs. The data set files were
// written by bahnkonv from the sets. The tracker's model is much simpler than
// SGP4, but the Earth turned by the right sidereal angle keeps a low orbit
// within 3 degrees and the others within half a degree (a sidereal angle 2
// degrees off puts every class beyond these); the range within 3 percent.
TEST(ZelkompPlausibility, LookAnglesAgreeWithSgp4) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    const std::string python = testsupport::toolPath(testsupport::OutsideTool::python3Sgp4);
    struct Case {
        const char* setFixture;
        const char* tleFixture;
        const char* tleName;
        const char* utc;
        double maxLookDeg;
    };
    const char* sets = "plausibility/sets.tle";
    const std::vector<Case> cases = {
        {"plausibility/iss.sat", sets, "ISS (ZARYA)", "2018-01-21 22:19:00", 3},
        {"plausibility/iss.sat", sets, "ISS (ZARYA)", "2018-01-22 01:31:00", 3},
        {"plausibility/gps25.sat", sets, "GPS BIIF-1  (PRN 25)", "2022-06-17 04:30:00", 0.5},
        {"plausibility/gps25.sat", sets, "GPS BIIF-1  (PRN 25)", "2022-06-17 07:30:00", 0.5},
        {"plausibility/molniya.sat", sets, "MOLNIYA 1-29", "2018-01-21 11:35:00", 0.5},
        {"plausibility/molniya.sat", sets, "MOLNIYA 1-29", "2018-01-21 23:55:00", 0.5},
        {"plausibility/meteosat.sat", sets, "METEOSAT-10 (MSG-3)", "2018-01-21 18:56:00", 0.5},
        {"plausibility/meteosat.sat", sets, "METEOSAT-10 (MSG-3)", "2018-01-22 06:56:00", 0.5},
        {"MOLA1-29.SAT", "high_orbits.tle", "MOLNIYA 1-29", "2018-01-20 12:00:00", 0.5},
        {"MOLA1-29.SAT", "high_orbits.tle", "MOLNIYA 1-29", "2018-01-20 20:30:00", 0.5},
        {"XMMEWTON.SAT", "high_orbits.tle", "XMM-NEWTON", "2018-01-22 12:00:00", 0.5},
        {"XMMEWTON.SAT", "high_orbits.tle", "XMM-NEWTON", "2018-01-23 03:00:00", 0.5},
    };
    // Angle between two look directions given by azimuth and elevation, degrees.
    auto lookAngle = [](double az1, double el1, double az2, double el2) {
        const double d = M_PI / 180;
        double c = std::sin(el1 * d) * std::sin(el2 * d) +
                   std::cos(el1 * d) * std::cos(el2 * d) * std::cos((az1 - az2) * d);
        return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / d;
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.tleName) + " " + c.utc;
        TempDir dir;
        dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n");
        dir.write("SET.SAT", fixture(c.setFixture));

        RunOptions py;
        py.args = {testsupport::sourcePath("tests/tools/sgp4_look_angles.py"),
                   testsupport::sourcePath(std::string("tests/fixtures/tracker/") + c.tleFixture),
                   c.tleName,
                   "10.0",
                   "53.5",
                   c.utc};
        RunResult ref = testsupport::runProgram(python, dir.path(), py);
        ASSERT_EQ(ref.exitStatus, 0) << ref.err;
        double refAz = 0, refEl = 0, refRange = 0;
        std::istringstream(ref.out) >> refAz >> refEl >> refRange;

        RunResult r = zelkomp(dir, {"1"}, c.utc);
        ASSERT_EQ(r.exitStatus, 0);
        auto value = [&](const std::string& label) {
            std::size_t at = r.out.find("\n" + label);
            EXPECT_NE(at, std::string::npos) << label;
            return at == std::string::npos ? NAN : std::stod(r.out.substr(at + 1 + label.size()));
        };
        double az = value("Azimut       = ");
        double el = value("Elevation    = ");
        double range = value("Entfernung   = ");
        EXPECT_LT(lookAngle(az, el, refAz, refEl), c.maxLookDeg)
            << what << ": " << az << "/" << el << " vs " << refAz << "/" << refEl;
        EXPECT_LT(std::fabs(range - refRange), 0.03 * refRange)
            << what << ": " << range << " vs " << refRange;
    }
}

// The clock line: the station's ZEITZONE against the offset the C library
// gives the machine's local time at the frozen moment, in winter and in
// summer. The offsets are the zones' published ones (tzdata); the report
// stays what ZEITZONE makes of the clock, so its header hour is the clock
// hour plus ZEITZONE whatever the line says.
TEST(ZelkompClock, TheLineUnderTimeZonesWithAndWithoutSummerTime) {
    const std::string head = ", die Uhr dieses Rechners geht nach ";
    const std::string both = " eintragen oder ZEITZONE 0 eintragen und mit TZ=UTC starten\n";
    struct Case {
        const char* tz;
        const char* clock;  // local time, as faketime takes it
        const char* zone;
        std::string err;
        const char* headerHour;  // UTC by ZEITZONE: clock hour + zone
    };
    const std::vector<Case> cases = {
        {"UTC", "2026-01-15 12:00:00", "0", "", "12:00"},
        {"UTC", "2026-07-15 12:00:00", "-1", clockOnUtc, "11:00"},
        {"Europe/Berlin", "2026-01-15 12:00:00", "-1", "", "11:00"},
        {"Europe/Berlin", "2026-07-15 12:00:00", "-1",
         "ZEITZONE -1" + head + "UTC+2: ZEITZONE -2" + both, "11:00"},
        {"Europe/Berlin", "2026-07-15 12:00:00", "-2", "", "10:00"},
        {"Europe/Berlin", "2026-01-15 12:00:00", "0",
         "ZEITZONE 0" + head + "UTC+1: ZEITZONE -1 eintragen oder mit TZ=UTC starten\n", "12:00"},
        // The same rules written out (POSIX form), and a fixed offset of +1.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-30 12:00:00", "-1",
         "ZEITZONE -1" + head + "UTC+2: ZEITZONE -2" + both, "11:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2026-03-28 12:00:00", "-1", "", "11:00"},
        {"<+01>-1", "2026-07-15 12:00:00", "-1", "", "11:00"},
        {"America/New_York", "2026-01-15 12:00:00", "5", "", "17:00"},
        {"America/New_York", "2026-07-15 12:00:00", "5",
         "ZEITZONE 5" + head + "UTC-4: ZEITZONE 4" + both, "17:00"},
        // Half an hour cannot be written as ZEITZONE; India has no summer time.
        {"Asia/Kolkata", "2026-07-15 12:00:00", "-5",
         "ZEITZONE -5" + head + "UTC+5:30: ZEITZONE 0 eintragen und mit TZ=UTC starten\n", "7:00"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.tz) + " " + c.clock + " ZEITZONE " + c.zone;
        TempDir dir;
        dir.write("SAT.DAT",
                  std::string("LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: ") + c.zone + "\r\n");
        RunOptions options;
        options.args = {"1"};
        options.fakeTime = c.clock;
        options.env = {{"LC_ALL", "C.UTF-8"}, {"TZ", c.tz}};
        RunResult r =
            testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
        EXPECT_EQ(r.exitStatus, 0) << what;
        EXPECT_NE(r.out.find(std::string(" ") + c.headerHour + " UTC "), std::string::npos)
            << what << ": " << r.out.substr(0, r.out.find('\n'));
        // The built-in set's age warning follows; the clock line comes before it.
        const std::string err = r.err.substr(0, r.err.find("Die Bahndaten"));
        EXPECT_EQ(err, c.err) << what;
    }
}

// SLOTS chooses the satellites of a converted bulletin and their order; the
// info listing shows what took a slot.
TEST(ZelkompSlots, TheStationFileChoosesTheNine) {
    TempDir dir;
    RunOptions convert;
    convert.args = {testsupport::sourcePath("tests/fixtures/converter/small_lf.tle")};
    RunResult converted =
        testsupport::runProgram(testsupport::programPath("bahnkonv"), dir.path(), convert);
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
    struct Case {
        const char* slots;  // empty: no SLOTS line
        std::vector<std::string> names;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"SLOTS: AO-7, SO-50, ISS (ZARYA), FO-29",
         {"OSCAR7(AO-7)", "SAUDISAT1C(SO-50)", "ISS(ZARYA)", "JAS-2(FO-29)"},
         ""},
        {"SLOTS: AO-73, XX-9, MOL1-29.SAT, ao-7",
         {"FUNCUBE-1(AO-73)", "MOLNIYA1-29", "OSCAR7(AO-7)"},
         "SLOTS: keine Datei *.SAT zu \"XX-9\" gefunden\n"},
    };
    for (const auto& c : cases) {
        dir.write("SAT.DAT",
                  std::string("LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n") + c.slots + "\r\n");
        RunResult r = zelkomp(dir, {});
        EXPECT_EQ(r.exitStatus, 0) << c.slots;
        EXPECT_EQ(r.out, listing(c.names)) << c.slots;
        EXPECT_EQ(platform::cp437ToUtf8(r.err), c.err) << c.slots;
    }
    // Slot 2 is the second name's satellite.
    RunResult report = zelkomp(dir, {"2"}, "2018-01-21 12:00:00");
    EXPECT_NE(report.out.find("\nSatellit MOLNIYA1-29 am Velka-Tag "), std::string::npos)
        << report.out;
}
}  // namespace
