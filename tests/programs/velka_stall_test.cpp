// velka with a device that hangs, as a person meets it in a terminal: the
// real daemons (rotctld, rigctld, dummy devices) stopped with SIGSTOP while
// velka follows the ISS under a fast fake clock, and a listener that never
// accepts named at the start. The other device goes on being driven, the
// screen goes on, the status row says which device does not answer, and Esc
// ends velka within seconds. (Generous bounds: a loaded 2-core machine.)
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "tests/programs/rotor_daemon.hpp"
#include "tests/programs/velka_terminal.hpp"
#include "tests/rotor/rig_daemon.hpp"

namespace {

using namespace velkatest;
using rigtest::RigDaemon;

const std::string followPrompt =
    "folgt dem Satelliten - Cursortasten: von Hand - abbrechen mit ESCape";
// The ISS's pass of 21 January 2018, 22:13:14 to 22:23:42 UTC (zelplan on
// the same set), followed from 22:15 on a clock five times as fast.
const std::string duringThePass = "@2018-01-21 22:15:00 x5";
// How long Esc may take to end velka, s; it answers within a second.
constexpr double escSeconds = 5;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// SAT.DAT with the rotor and the rig on the daemons (or peers) given, the
// ISS's set, and its FM block in FUNK.DAT.
void prepare(const TempDir& dir, const std::string& rotorLines, const std::string& rigAddress) {
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n" + rotorLines +
                             "RIG: 2\r\nRIGPORT: " + rigAddress + "\r\n");
    dir.write("ISS.SAT", testsupport::readFile(
                             testsupport::sourcePath("tests/fixtures/tracker/passes/ISS.SAT")));
    dir.write("FUNK.DAT",
              "SATELLIT: ISS(ZARYA)\r\nDOWNLINK: 437.800000\r\nUPLINK: 145.990000\r\n"
              "MODUS: FM\r\n");
    // Hamlib 4.5's network client keeps some bytes its close never frees
    // (see tests/rotor/rig_test.cpp), and a thread left in a connect at the
    // end holds its device: told to LeakSanitizer.
    dir.write("lsan.supp", "leak:libhamlib.so\n");
}

std::map<std::string, std::string> environment(const TempDir& dir) {
    return {{"LC_ALL", "C.UTF-8"},
            {"TZ", "UTC"},
            {"ASAN_OPTIONS", "verify_asan_link_order=0"},
            {"LSAN_OPTIONS", "suppressions=" + dir.file("lsan.supp")},
            {"ZELKORA_LPT_SIM", dir.file("port.bin")}};
}

bool following(const Screen& s) {
    return at(s, 7, 23, followPrompt.size()) == followPrompt &&
           at(s, 2, 22, 21) == "Radialgeschwindigkeit";
}

// The dummy rig starts on 145 MHz: true once velka has tuned it.
bool rigTuned(const RigDaemon& rig) {
    return waitUntil(
        [&] {
            const std::string f = rig.ask("f");
            return !f.empty() && f != "145000000";
        },
        20);
}

// Esc ends velka with status 0 within escSeconds.
void escEndsVelka(const Terminal& t) {
    const auto pressed = std::chrono::steady_clock::now();
    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
    EXPECT_LT(secondsSince(pressed), escSeconds);
    t.expectTerminalRestored();
}

class VelkaStall : public ::testing::Test {
  protected:
    void SetUp() override {
        ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
        ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
        ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
        ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rigctld);
    }
    TempDir dir;
};

// The rotor's daemon stops: the rig is tuned on with the Doppler every
// second, the status row names the rotor, and Esc ends velka.
TEST_F(VelkaStall, StoppedRotorDaemonLeavesTheRigDriven) {
    RotorDaemon rotor;
    RigDaemon rig;
    prepare(dir, "ROTOR: 2\r\nROTORPORT: " + rotor.address() + "\r\n", rig.address());
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock(duringThePass));
    ASSERT_TRUE(t.waitForScreen(following)) << dump(t.lastScreen());
    ASSERT_TRUE(rigTuned(rig));

    rotor.pause();
    // Ten seconds of the receive frequency, twice a second: the Doppler of
    // the ISS moves it by some hundred Hz a second on this clock.
    std::set<std::string> heard;
    for (int i = 0; i < 20; ++i) {
        heard.insert(rig.ask("f"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_GE(heard.size(), 5u);
    EXPECT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[20].rfind(" Rotor antwortet seit ", 0) == 0 ||
               s[20].rfind(" Rotorfehler: ", 0) == 0;
    })) << dump(t.lastScreen());
    // The screen goes on: the satellite's azimuth changes from second to second.
    std::set<std::string> positions;
    for (int i = 0; i < 8; ++i) {
        positions.insert(t.screen()[13]);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_GE(positions.size(), 3u);
    escEndsVelka(t);
    rotor.resume();
}

// The rig's daemon stops: the rotor follows on, the status row names the
// rig, and Esc ends velka.
TEST_F(VelkaStall, StoppedRigDaemonLeavesTheRotorDriven) {
    RotorDaemon rotor;
    RigDaemon rig;
    prepare(dir, "ROTOR: 2\r\nROTORPORT: " + rotor.address() + "\r\n", rig.address());
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock(duringThePass));
    ASSERT_TRUE(t.waitForScreen(following)) << dump(t.lastScreen());
    ASSERT_TRUE(rigTuned(rig));

    rig.pause();
    // The dummy rotor turns after the pass: where it stands changes.
    std::set<int> azimuths;
    for (int i = 0; i < 20; ++i) {
        if (const auto p = rotor.position())
            azimuths.insert(static_cast<int>(p->azimuth * 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_GE(azimuths.size(), 5u);
    EXPECT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[20].rfind(" Funkger\xC3\xA4t antwortet seit ", 0) == 0 ||
               s[20].rfind(" Funkger\xC3\xA4tefehler: ", 0) == 0;
    })) << dump(t.lastScreen());
    std::set<std::string> reports;
    for (int i = 0; i < 8; ++i) {
        reports.insert(at(t.screen(), 44, 18, 20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_GE(reports.size(), 3u) << dump(t.lastScreen());
    escEndsVelka(t);
    rig.resume();
}

// A rotor whose connect never gets through: the screen comes up all the
// same (after the start's few seconds), says what it waits for, and Esc
// ends velka at once.
TEST(VelkaStallAtStart, RotorThatNeverAcceptsGetsTheScreenAndEsc) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    const testsupport::UnacceptingPeer peer;
    TempDir dir;
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nROTOR: 2\r\nROTORPORT: " +
                             peer.address() + "\r\n");
    dir.write("lsan.supp", "leak:libhamlib.so\n");
    const auto started = std::chrono::steady_clock::now();
    Terminal t(dir,
               {{"LC_ALL", "C.UTF-8"}, {"LSAN_OPTIONS", "suppressions=" + dir.file("lsan.supp")}});
    const std::string waiting = "wartet auf den Rotor - abbrechen mit ESCape";
    ASSERT_TRUE(t.waitForScreen(
        [&](const Screen& s) {
            return at(s, 7, 23, waiting.size()) == waiting &&
                   s[20].rfind(" Rotor antwortet seit ", 0) == 0;
        },
        30))
        << dump(t.lastScreen());
    EXPECT_LT(secondsSince(started), 20);
    const Screen s = t.lastScreen();
    EXPECT_EQ(s[2], "Hamlib-Rotor (Modell 2)");
    EXPECT_EQ(s[3], "Anschluss " + peer.address());
    escEndsVelka(t);
}

// A rig whose connect never gets through: velka follows with the interface
// rotor all the same, and the status row names the rig.
TEST(VelkaStallAtStart, RigThatNeverAcceptsLeavesTheRotorFollowing) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    const testsupport::UnacceptingPeer peer;
    TempDir dir;
    prepare(dir, "VELKA\r\n", peer.address());
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock(duringThePass));
    ASSERT_TRUE(t.waitForScreen(
        [](const Screen& s) {
            return following(s) && s[20].rfind(" Funkger\xC3\xA4t antwortet seit ", 0) == 0;
        },
        30))
        << dump(t.lastScreen());
    // The interface goes on getting frames as the satellite moves.
    const std::size_t framesBefore = fileSize(dir.file("port.bin"));
    EXPECT_TRUE(waitUntil([&] { return fileSize(dir.file("port.bin")) > framesBefore; }, 10));
    escEndsVelka(t);
}

}  // namespace
