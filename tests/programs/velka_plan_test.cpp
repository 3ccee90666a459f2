// velka N plans each pass for the rotor it has: the real daemon's dummy rotor
// given the range of a rotor with overlap, checked against the position it
// reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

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
// velka's AOS is zelplan's, 05:17:52 (one second before, the elevation is
// -0.003: 0.0 when rounded, but below the horizon).
// velka 1 on the daemon's rotor, AO-7 in slot 1, the clock frozen at 05:10
// UTC of 22 January 2018, before that pass.
Terminal followBeforeThePass(const TempDir& dir, const RotorDaemon& daemon) {
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nROTOR: 2\r\nROTORPORT: " +
                             daemon.address() + "\r\n");
    dir.write("AO7.SAT", testsupport::readFile(
                             testsupport::sourcePath("tests/fixtures/tracker/passes/AO7.SAT")));
    return Terminal(dir, {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}, {"ASAN_OPTIONS", fakeClockAsan}},
                    velkaOneUnderFakeClock("2018-01-22 05:10:00"));
}

const std::string aosLine = " Aufgang 22.1.2018 05:17:52 UTC bei Azimut 22.0 Grad";

TEST(VelkaPlan, RotorWithOverlapStartsAPassAcrossNorthBeyond360) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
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
    EXPECT_TRUE(t.endsWithStatus(0));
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
    EXPECT_TRUE(t.endsWithStatus(0));
}

// An AO-7 pass followed as it happens, the clock running forty times as fast
// from `fakeClock`, shortly before AOS, to past LOS. The dummy starts at 0
// and turns six degrees a real second, a little slower than the satellite's
// azimuth moves near its culmination at that rate: it lags there, but along
// the plan's way.
struct Followed {
    std::string planLine;
    std::vector<Reported> during;  // read back while the pass is up
    std::optional<Reported> afterLos;
    std::optional<Reported> laterAfterLos;
};

Followed followAPass(const std::string& setConf, const std::string& fakeClock) {
    Followed f;
    RotorDaemon daemon(setConf);
    TempDir dir;
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nROTOR: 2\r\nROTORPORT: " +
                             daemon.address() + "\r\n");
    dir.write("AO7.SAT", testsupport::readFile(
                             testsupport::sourcePath("tests/fixtures/tracker/passes/AO7.SAT")));
    Terminal t(dir, {{"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}, {"ASAN_OPTIONS", fakeClockAsan}},
               velkaOneUnderFakeClock(fakeClock));
    EXPECT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[14].rfind(" Aufgang ", 0) == 0 && s[15].rfind(" Plan: ", 0) == 0;
    })) << dump(t.lastScreen());
    f.planLine = trimmed(t.lastScreen()[15]);
    EXPECT_TRUE(t.waitForScreen(
        [](const Screen& s) { return s[14].rfind(" Der Satellit steht", 0) == 0; }, 30))
        << dump(t.lastScreen());
    // While it is up, about half a minute; then the next AOS, hours on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        if (auto p = daemon.position())
            f.during.push_back(*p);
        const Screen s = t.screen();
        if (s[14].rfind(" Aufgang ", 0) == 0)
            break;
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "no LOS: " << dump(s);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    f.afterLos = daemon.settledPosition(30);
    // Four real seconds on (160 of the pass's clock), far from the next pass.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    f.laterAfterLos = daemon.position();
    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
    return f;
}

// Every position read back lies on the plan's way from `from` to `to`,
// within a degree, and the rotor never turns back against the pass's way by
// more than a degree: no unwinding while the satellite is up. At LOS it
// waits, as the next pass is hours away.
void expectAlongThePlan(const Followed& f, double from, double to) {
    ASSERT_GE(f.during.size(), 20u);
    const double low = std::min(from, to), high = std::max(from, to);
    const double way = to > from ? 1 : -1;
    for (std::size_t i = 0; i < f.during.size(); ++i) {
        const double az = f.during[i].azimuth;
        EXPECT_LE(az, high + 1) << i;
        EXPECT_GE(az, low - 1) << i;
        if (i > 0) {
            EXPECT_GE((az - f.during[i - 1].azimuth) * way, -1) << i;
        }
    }
    ASSERT_TRUE(f.afterLos.has_value());
    EXPECT_NEAR(f.afterLos->azimuth, to, 2);
    EXPECT_NEAR(f.afterLos->elevation, 0, 2);
    ASSERT_TRUE(f.laterAfterLos.has_value());
    EXPECT_NEAR(f.laterAfterLos->azimuth, f.afterLos->azimuth, 0.1);
}

// AO-7's pass of 21 January 2018 rises at 02:31:51 UTC at azimuth 20.6 and
// sets at 178.6, clockwise (zelplan on the same set). A rotor of -180 to 540
// degrees has three copies of that way; of those within its travel (20.6 to
// 178.6, or 380.6 to 538.6) the plan ends nearer the travel's middle, 180:
// from 20.6 to 178.6.
TEST(VelkaPlan, WidestRotorFollowsAlongThePlanAndWaitsAtLos) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    const Followed f = followAPass("min_az=-180,max_az=540", "@2018-01-21 02:28:00 x40");
    EXPECT_EQ(f.planLine, " Plan: 21\xC2\xB0 bis 179\xC2\xB0, ohne Umdrehen");
    expectAlongThePlan(f, 20.6, 178.6);
}

// A rotor of exactly one turn with its stop at north, -360 to 0, cannot
// follow the pass of 22 January (22 down through north to 244.4, i.e. from
// -338 below -360) without a turn. The turn belongs where the satellite is
// lowest: at the start, the rotor waiting at 0 (north) while the satellite
// comes round from 22. It is within the tolerance of 5 degrees of the
// vertical circle through north, asin(cos e sin a) <= 5, from about a = 5.3
// at elevation 18 (the tracker: 6.0 at 17.8, 3.2 at 19.9). So the plan says
// "Umdrehen bei 18° Elevation", and the rotor runs from 0 down to -115.6.
TEST(VelkaPlan, RotorOfOneTurnTurnsAtTheStartAndFollowsAlongThePlan) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    const Followed f = followAPass("min_az=-360,max_az=0", "@2018-01-22 05:17:00 x40");
    EXPECT_EQ(f.planLine, " Plan: Umdrehen bei 18\xC2\xB0 Elevation");
    expectAlongThePlan(f, 0, 244.4 - 360);
}

}  // namespace
