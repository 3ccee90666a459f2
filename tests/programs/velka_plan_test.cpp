// velka N plans each pass for the rotor it has: the real daemon's dummy rotor
// given the range of a rotor with overlap, checked against the position it
// reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/programs/rotor_daemon.hpp"
#include "tests/programs/velka_terminal.hpp"

namespace {

using namespace velkatest;

// faketime preloads its library ahead of a sanitizer's runtime.
const std::string fakeClockAsan = "verify_asan_link_order=0";

std::string trimmed(std::string s) {
    return s.erase(s.find_last_not_of(' ') + 1);
}

// AO-7's pass of 22 January 2018 rises at 05:17:52 UTC at azimuth 22.0 and
// crosses north westward, culminating at 313.3 and setting at 244.4 (zelplan
// on the same set). A rotor of 0 to 450 degrees follows it without a turn
// only from 382 (22 + 360) down to 244.4: from 22 it would have to go below
// 0. So before AOS (the clock frozen at 05:10) it stands at 382, elevation 0.
// velka counts the satellite up from an elevation that rounds to 0.0, as
// zelkomp prints it: at 05:17:51, one second before zelplan's AOS (the
// elevation there is -0.003, below 0 but 0.0 when rounded).
// velka 1 on the daemon's rotor, AO-7 in slot 1, the clock frozen at 05:10
// UTC of 22 January 2018, before that pass.
Terminal followBeforeThePass(const TempDir& dir, const RotorDaemon& daemon) {
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nROTOR: 2\r\nROTORPORT: " +
                             daemon.address() + "\r\n");
    dir.write("AO7.SAT", testsupport::readFile(
                             testsupport::sourcePath("tests/fixtures/tracker/passes/AO7.SAT")));
    return Terminal(dir, {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}, {"ASAN_OPTIONS", fakeClockAsan}},
                    {testsupport::toolPath(testsupport::OutsideTool::faketime), "-f",
                     "2018-01-22 05:10:00", testsupport::programPath("velka"), "1"});
}

const std::string aosLine = " Aufgang 22.1.2018 05:17:51 UTC bei Azimut 22.0 Grad";

TEST(VelkaPlan, RotorWithOverlapStartsAPassAcrossNorthBeyond360) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctl);
    RotorDaemon daemon("min_az=0,max_az=450");
    TempDir dir;
    Terminal t = followBeforeThePass(dir, daemon);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(s[7]) == " Azimut    von 0 bis 450 Grad" && trimmed(s[14]) == aosLine &&
               trimmed(s[15]).rfind(", ohne Umdrehen") == trimmed(s[15]).size() - 15;
    })) << dump(t.lastScreen());
    // The dummy starts at 0 and turns six degrees a second: about a minute to
    // 382 (the wrong answer, 22, would come within seconds).
    auto p = daemon.settledPosition(120);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->azimuth, 382, 1) << p->azimuth;
    EXPECT_NEAR(p->elevation, 0, 1) << p->elevation;
    t.keys({"Escape"});
    EXPECT_EQ(t.waitForStatus(), 0);
}

// The same pass for a rotor of one turn, 0 to 360, whose elevation reaches
// 180: followed the usual way it would cross north and have to turn round;
// flown backwards over the top (azimuth + 180, elevation 180 minus the
// satellite's) it runs from 202 down to 64.4 and needs no turn. So before
// AOS the rotor stands at 22 + 180 = 202, elevation 180 - 0 = 180.
TEST(VelkaPlan, RotorOverTheTopFliesAPassAcrossNorthBackwards) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctl);
    RotorDaemon daemon("min_az=0,max_az=360,max_el=180");
    TempDir dir;
    Terminal t = followBeforeThePass(dir, daemon);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(s[8]) == " Elevation von 0 bis 180 Grad" && trimmed(s[14]) == aosLine &&
               trimmed(s[15]) ==
                   " Plan: \xC3\xBC"
                   "ber Kopf";
    })) << dump(t.lastScreen());
    auto p = daemon.settledPosition(120);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->azimuth, 202, 1) << p->azimuth;
    EXPECT_NEAR(p->elevation, 180, 1) << p->elevation;
    t.keys({"Escape"});
    EXPECT_EQ(t.waitForStatus(), 0);
}

}  // namespace
