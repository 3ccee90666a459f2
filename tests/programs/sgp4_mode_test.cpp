// zelkomp with BAHNMODELL: SGP4 in the station file, run as a user runs it:
// the sets converted by bahnkonv, a frozen clock, and every printed value
// against python3-sgp4's TEME state turned topocentric by the suite's own
// independent script (tests/tools/sgp4_topocentric.py). The report rounds, so
// each printed value must lie within half its last digit of the reference.
#include <gtest/gtest.h>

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

// A set that drag has brought down: the ISS's elements with a drag term
// some thousand times its own, five months on. python3-sgp4 gives no position
// for any hour of that day; zelkomp must say so and end with status 1, and
// zelplan must not take the set for one that stays up.
TEST(Sgp4Mode, ASetWithoutAPositionIsNeitherReportedNorEverUp) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::python3Sgp4);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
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

    RunOptions now;
    now.args = {"1"};
    now.fakeTime = "2018-06-21 12:00:00";
    now.env = {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}};
    const RunResult report =
        testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), now);
    EXPECT_EQ(report.exitStatus, 1);
    EXPECT_EQ(report.out.find("Azimut"), std::string::npos) << report.out;
    EXPECT_NE(report.err.find("Keine Position von ISS(ZARYA): "), std::string::npos) << report.err;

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
