// zelkomp with BAHNMODELL: SGP4 in the station file, run as a user runs it:
// the sets converted by bahnkonv, a frozen clock, and every printed value
// against python3-sgp4's TEME state turned topocentric by the suite's own
// independent script (tests/tools/sgp4_topocentric.py). The report rounds, so
// each printed value must lie within half its last digit of the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

const char* const bulletin = "tests/fixtures/sgp4/small_lf.tle";

// The bulletin's sets, in its order, by the names bahnkonv is asked for.
const std::vector<std::string> setNames = {
    "OSCAR 7 (AO-7)", "UOSAT 2 (UO-11)",     "JAS-2 (FO-29)",
    "ISS (ZARYA)",    "SAUDISAT 1C (SO-50)", "FUNCUBE-1 (AO-73)",
    "MOLNIYA 1-29",   "XMM-NEWTON",          "METEOSAT-10 (MSG-3)"};

struct Reference {
    int set = 0;
    double jd = 0;
    int error = 0;
    double azDeg = 0, elDeg = 0, rangeKm = 0, latDeg = 0, lonDeg = 0, heightKm = 0;
};

// "YYYY-MM-DD hh:mm:ss" of a Julian date (UTC), to the nearest second.
std::string utcText(double jd) {
    const std::time_t t = static_cast<std::time_t>(std::llround((jd - 2440587.5) * 86400.0));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The value behind `label` in the report ("Azimut       = 123.4 Grad"); for
// the sub-point, West and Süd give the negative value.
double reportValue(const std::string& out, const std::string& label) {
    const std::size_t at = out.find("\n" + label);
    if (at == std::string::npos)
        return NAN;
    const std::size_t from = at + 1 + label.size();
    std::istringstream row(out.substr(from, out.find('\n', from) - from));
    double value = NAN;
    std::string unit, side;
    row >> value >> unit >> side;
    if (side == "West" || side.rfind("S", 0) == 0)
        value = -value;
    return value;
}

TEST(Sgp4Mode, ZelkompReportsWhatSgp4GivesToTheLastDigit) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    const std::string python = testsupport::toolPath(testsupport::OutsideTool::python3Sgp4);

    // Every 20 minutes 20 seconds over a day after the epochs: moments in
    // passes and between them, from a station 520 m up.
    TempDir scratch;
    RunOptions py;
    py.args = {testsupport::sourcePath("tests/tools/sgp4_topocentric.py"),
               testsupport::sourcePath(bulletin),
               "2018-01-21 00:00:00",
               "1220",
               "71",
               "11.5,48.15,520"};
    py.timeoutSeconds = 120;
    const RunResult ref = testsupport::runProgram(python, scratch.path(), py);
    ASSERT_EQ(ref.exitStatus, 0) << ref.err;
    std::vector<Reference> refs;
    std::istringstream in(ref.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        Reference r;
        int station = 0;
        double minutes = 0, skip = 0, rate = 0;
        row >> r.set >> station >> r.jd >> minutes >> r.error;
        if (r.error == 0) {
            for (int i = 0; i < 6; ++i) row >> skip;
            row >> r.azDeg >> r.elDeg >> r.rangeKm >> rate >> r.latDeg >> r.lonDeg >> r.heightKm;
        }
        if (row)
            refs.push_back(r);
    }
    ASSERT_EQ(refs.size(), setNames.size() * 71);

    std::map<int, int> above;
    for (int set = 0; set < static_cast<int>(setNames.size()); ++set) {
        TempDir dir;
        dir.write("SAT.DAT",
                  "LAENGE: 11.5\r\nBREITE: 48.15\r\nZEITZONE: 0\r\nBAHNMODELL: SGP4\r\n"
                  "HOEHE: 520\r\n");
        RunOptions convert;
        convert.args = {testsupport::sourcePath(bulletin), setNames[static_cast<std::size_t>(set)]};
        const RunResult converted =
            testsupport::runProgram(testsupport::programPath("bahnkonv"), dir.path(), convert);
        ASSERT_EQ(converted.exitStatus, 0) << converted.err;
        for (const Reference& r : refs) {
            if (r.set != set)
                continue;
            ASSERT_EQ(r.error, 0);
            const std::string moment = utcText(r.jd);
            SCOPED_TRACE(setNames[static_cast<std::size_t>(set)] + " at " + moment);
            RunOptions options;
            options.args = {"1"};
            options.fakeTime = moment;
            options.env = {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}};
            const RunResult run =
                testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
            ASSERT_EQ(run.exitStatus, 0) << run.err;
            // Half the last printed digit, and a hair for the reference's own rounding.
            const double az = reportValue(run.out, "Azimut       = ");
            EXPECT_LE(std::fabs(std::remainder(az - r.azDeg, 360.0)), 0.05 + 1e-4) << az;
            EXPECT_LE(std::fabs(reportValue(run.out, "Elevation    = ") - r.elDeg), 0.05 + 1e-4);
            EXPECT_LE(std::fabs(reportValue(run.out, "Entfernung   = ") - r.rangeKm), 0.5 + 1e-3);
            EXPECT_LE(std::fabs(reportValue(run.out, "H\xc3\xb6he         = ") - r.heightKm),
                      0.5 + 1e-3)
                << run.out;
            EXPECT_LE(std::fabs(reportValue(run.out, "SSP-Breite   = ") - r.latDeg), 0.005 + 1e-6);
            const double lon = reportValue(run.out, "SSP-L\xc3\xa4nge    = ");
            EXPECT_LE(std::fabs(std::remainder(lon - r.lonDeg, 360.0)), 0.005 + 1e-6) << lon;
            if (r.elDeg > 0)
                ++above[set];
        }
    }
    // The moments hold passes: every set but XMM-Newton (whose long orbit
    // keeps it below this station's horizon for the day) is seen above it.
    for (int set = 0; set < static_cast<int>(setNames.size()); ++set) {
        if (setNames[static_cast<std::size_t>(set)] != "XMM-NEWTON") {
            EXPECT_GT(above[set], 0) << setNames[static_cast<std::size_t>(set)];
        }
    }
}

// A data set file of the ISS's elements, its name, mean motion and drag
// term as given; `bstarLine` false leaves the BSTAR line out.
std::string dataSet(const std::string& name, const std::string& meanMotion,
                    const std::string& bstar, bool bstarLine = true) {
    std::string text = "SATELLITE:        " + name +
                       "\r\n"
                       "EPOCH TIME:       18020.89808844\r\n"
                       "INCLINATION:      51.6424\r\n"
                       "RA OF NODE:       32.9776\r\n"
                       "ECCENTRICITY:     0.0003646\r\n"
                       "ARG OF PERIGEE:   28.7227\r\n"
                       "MEAN ANOMALY:     39.5332\r\n"
                       "MEAN MOTION:      " +
                       meanMotion +
                       "\r\n"
                       "DECAY RATE:       0.00002078\r\n"
                       "EPOCH REV:        9561\r\n";
    if (bstarLine)
        text += "BSTAR:            " + bstar + "\r\n";
    return text;
}

RunResult zelkompAt(const TempDir& dir, const std::string& moment) {
    RunOptions options;
    options.args = {"1"};
    options.fakeTime = moment;
    options.env = {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}};
    return testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
}

const std::string station = "LAENGE: 11.5\r\nBREITE: 48.15\r\nZEITZONE: 0\r\n";

// A drag term far beyond any real one brings the orbit down within days:
// SGP4's mean eccentricity leaves 0..1. Before that the report stands; after
// it, nothing on standard output, one line naming the set and why, status 1.
TEST(Sgp4Mode, NoPositionIsOneLineAndStatusOne) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT", station + "BAHNMODELL: SGP4\r\n");
    dir.write("DECAY.SAT", dataSet("DECAYSAT", "16.20000000", "0.50000E-1"));
    const RunResult before = zelkompAt(dir, "2018-01-21 00:00:00");
    EXPECT_EQ(before.exitStatus, 0) << before.err;
    EXPECT_NE(before.out.find("Satellit DECAYSAT"), std::string::npos);

    const RunResult after = zelkompAt(dir, "2018-01-25 00:00:00");
    EXPECT_EQ(after.exitStatus, 1);
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(after.err,
              "Keine Position von DECAYSAT: Bahn wohl zerfallen (Exzentrizit\xc3\xa4t nicht in "
              "0..1).\n");
}

// Without the key, with BAHNMODELL: ZELKORA (any letter case) and with a value
// the kit does not know, the report is the kit model's, byte for byte; the
// unknown value is said once. With SGP4 the same set reports other angles.
TEST(Sgp4Mode, TheKitModelUnlessTheStationAsksForSgp4) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    const std::string moment = "2018-01-21 22:19:00";
    auto reportWith = [&](const std::string& extra) {
        TempDir dir;
        dir.write("SAT.DAT", station + extra);
        dir.write("ISS.SAT", dataSet("ISS", "15.54190080", "0.38550E-4"));
        return zelkompAt(dir, moment);
    };
    const RunResult plain = reportWith("");
    ASSERT_EQ(plain.exitStatus, 0);
    EXPECT_EQ(plain.err, "");
    for (const char* extra : {"BAHNMODELL: ZELKORA\r\n", "BAHNMODELL: zelkora\r\n"}) {
        const RunResult r = reportWith(extra);
        EXPECT_EQ(r.out, plain.out) << extra;
        EXPECT_EQ(r.err, "") << extra;
    }
    const RunResult unknown = reportWith("BAHNMODELL: SGP8\r\n");
    EXPECT_EQ(unknown.out, plain.out);
    EXPECT_NE(unknown.err.find("BAHNMODELL"), std::string::npos) << unknown.err;
    EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;

    const RunResult sgp4 = reportWith("BAHNMODELL: sgp4\r\n");
    EXPECT_EQ(sgp4.exitStatus, 0);
    EXPECT_NE(sgp4.out, plain.out);
}

// A data set file written before the BSTAR line existed still loads in SGP4
// mode and propagates without drag; the file is named once.
TEST(Sgp4Mode, AFileWithoutBstarIsNamedOnce) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT", station + "BAHNMODELL: SGP4\r\n");
    dir.write("OLD.SAT", dataSet("OLDSAT", "15.54190080", "", false));
    const RunResult r = zelkompAt(dir, "2018-01-21 22:19:00");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Satellit OLDSAT"), std::string::npos);
    EXPECT_EQ(r.err,
              "Datei OLD.SAT hat keine BSTAR-Zeile: SGP4 rechnet ohne Luftwiderstand (B* = 0); "
              "mit bahnkonv neu umwandeln.\n");
    // With the line, nothing is said.
    dir.write("OLD.SAT", dataSet("OLDSAT", "15.54190080", "0.38550E-4"));
    EXPECT_EQ(zelkompAt(dir, "2018-01-21 22:19:00").err, "");
}

// zelplan in SGP4 mode lists a set the model gives no position for as never
// rising and says why, once.
TEST(Sgp4Mode, ZelplanListsASetWithoutPositionAsNeverRising) {
    TempDir dir;
    dir.write("SAT.DAT", station + "BAHNMODELL: SGP4\r\n");
    dir.write("DECAY.SAT", dataSet("DECAYSAT", "16.20000000", "0.50000E-1"));
    RunOptions options;
    options.args = {"--von", "2018-01-25 00:00:00", "--stunden", "24"};
    options.env = {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}};
    const RunResult r =
        testsupport::runProgram(testsupport::programPath("zelplan"), dir.path(), options);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("DECAYSAT     kein Durchgang \xc3\xbc"
                         "ber 0.0 Grad Elevation"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err,
              "Keine Durchg\xc3\xa4nge von DECAYSAT: Bahn wohl zerfallen (Exzentrizit\xc3\xa4t "
              "nicht in 0..1).\n");
}

// A set that drag has brought down: the ISS's elements with a drag term
// some thousand times its own, five months on. python3-sgp4 gives no position
// for any hour of that day; zelplan must not take the set for one that stays
// up (without a position it is below the horizon all day).
TEST(Sgp4Mode, ASetWithoutAPositionNeverRisesInThePlan) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    const std::string python = testsupport::toolPath(testsupport::OutsideTool::python3Sgp4);
    TempDir dir;
    dir.write("down.tle",
              "ISS (ZARYA)\r\n"
              "1 25544U 98067A   18020.89808844  .00002078  00000-0  50000-1 0  9993\r\n"
              "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614\r\n");
    RunOptions py;
    py.args = {testsupport::sourcePath("tests/tools/sgp4_topocentric.py"),
               dir.path() + "/down.tle",
               "2018-06-21 12:00:00",
               "3600",
               "24",
               "10,53.5,0"};
    py.timeoutSeconds = 120;
    const RunResult ref = testsupport::runProgram(python, dir.path(), py);
    ASSERT_EQ(ref.exitStatus, 0) << ref.err;
    std::istringstream in(ref.out);
    int moments = 0;
    for (std::string line; std::getline(in, line); ++moments) {
        std::istringstream row(line);
        int set = 0, station = 0, error = 0;
        double jd = 0, minutes = 0;
        row >> set >> station >> jd >> minutes >> error;
        ASSERT_NE(error, 0) << line;
    }
    ASSERT_EQ(moments, 24);

    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nBAHNMODELL: SGP4\r\n");
    RunOptions convert;
    convert.args = {"down.tle"};
    const RunResult converted =
        testsupport::runProgram(testsupport::programPath("bahnkonv"), dir.path(), convert);
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;

    RunOptions plan;
    plan.args = {"--von", "2018-06-21 12:00:00"};
    plan.env = {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}};
    const RunResult passes =
        testsupport::runProgram(testsupport::programPath("zelplan"), dir.path(), plan);
    EXPECT_EQ(passes.exitStatus, 0) << passes.err;
    EXPECT_NE(passes.out.find("kein Durchgang"), std::string::npos) << passes.out;
    EXPECT_EQ(passes.out.find("immer"), std::string::npos) << passes.out;
}

}  // namespace
